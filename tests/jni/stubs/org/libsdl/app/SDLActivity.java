package org.libsdl.app;

/** Stands in for SDL's activity, which the game's activity extends; the bridge needs none of it. */
public class SDLActivity {
    protected String[] getLibraries() { return new String[0]; }
}
