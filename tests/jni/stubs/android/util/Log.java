package android.util;

/** Just enough of Android's log for the game's activity to run on a desktop JVM: it counts. */
public final class Log {
    public static int infos;
    public static String lastInfo = "";

    public static int i(String tag, String message) {
        infos++;
        lastInfo = tag + ": " + message;
        return 0;
    }
}
