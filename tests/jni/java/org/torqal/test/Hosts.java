package org.torqal.test;

/** Hosts that get the advertisement calls wrong, each in its own way. */
public class Hosts {
    /** Loads, but offers showing only as an instance method, which a static lookup must not find. */
    public static class Half {
        public static int loads;

        public static void LoadQuanPingGG() { loads++; }

        public void ShowQuanPingGG() { throw new AssertionError("an instance method was called"); }
    }

    /** Takes an argument the game never passes. */
    public static class WrongSignature {
        public static int shows;

        public static void ShowQuanPingGG(int times) { shows += times; }
    }

    /** Throws from both calls; the second exception cannot even be printed. */
    public static class Throwing {
        public static int loads;
        public static int shows;

        public static void LoadQuanPingGG() {
            loads++;
            throw new IllegalStateException("no advertisement ready");
        }

        public static void ShowQuanPingGG() {
            shows++;
            throw new Unprintable();
        }
    }

    /** An exception whose toString throws in turn. */
    public static class Unprintable extends RuntimeException {
        @Override
        public String toString() { throw new UnsupportedOperationException("not printable"); }
    }
}
