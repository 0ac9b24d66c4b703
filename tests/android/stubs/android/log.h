// A stand-in for the NDK's <android/log.h>, for compiling the engine's Android log here: the test
// that links it defines __android_log_print and keeps what it is given.
#pragma once

enum android_LogPriority { ANDROID_LOG_DEBUG = 3, ANDROID_LOG_INFO = 4, ANDROID_LOG_WARN = 5, ANDROID_LOG_ERROR = 6 };

extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
