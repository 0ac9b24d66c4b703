package org.torqal.game;

import android.util.Log;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity, which loads libSDL2.so and the game's libmain.so and runs
 * the game on its own thread, plus the two advertisement calls the game makes through JNI.
 * No advertisement service is wired in: both calls only log and return.
 */
public class AppActivity extends SDLActivity {
    private static final String TAG = "TORQAL";

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};  // SDL2_image, SDL2_mixer, SDL2_ttf are inside main
    }

    /** Load a full-screen advertisement (called on the game's thread). */
    public static void LoadQuanPingGG() {
        Log.i(TAG, "LoadQuanPingGG: no advertisement service in this build");
    }

    /** Show the loaded advertisement (called on the game's thread). */
    public static void ShowQuanPingGG() {
        Log.i(TAG, "ShowQuanPingGG: no advertisement service in this build");
    }
}
