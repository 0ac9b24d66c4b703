package org.torqal.game;

/** Stands in for the game's Android activity: the two advertisement calls, counted. */
public class AppActivity {
    public static int loads;
    public static int shows;

    public static void LoadQuanPingGG() { loads++; }

    public static void ShowQuanPingGG() { shows++; }
}
