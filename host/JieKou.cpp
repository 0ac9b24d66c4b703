#include "host/JieKou.h"

#include "engine/platform/HostBridge.h"
#include "engine/base/Log.h"

namespace {
constexpr const char* kHostActivity = "org/torqal/game/AppActivity";
}

JieKou* JieKou::getIntener() {
    static JieKou* instance = new JieKou();
    return instance;
}

void JieKou::call(const char* method) {
    // Looked up anew on every call, so a host that comes and goes is always asked afresh.
    if (!engine::host::callStaticVoidMethod(kHostActivity, method, "()V")) {
        engine::log::write("调用失败");
        return;
    }
    engine::log::write("chenggong");
}

void JieKou::LoadQuanPingGG() { call("LoadQuanPingGG"); }
void JieKou::ShowQuanPingGG() { call("ShowQuanPingGG"); }
