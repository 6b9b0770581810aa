package com.mcpe.mcplugin;

import java.util.UUID;
import java.util.concurrent.ThreadLocalRandom;

/**
 * The random part of the plugin's hidden scratch names (".mcplugin-<uuid>.part"): a version 4 UUID in
 * its 36-character text form. The names only have to differ from one another, and every caller creates
 * its name exclusively and fails rather than reuse one, so the bits come from ThreadLocalRandom:
 * UUID.randomUUID would set up the security providers and a SecureRandom for each first save.
 */
final class TempName {
    private TempName() {}

    static String randomUuid() {
        ThreadLocalRandom random = ThreadLocalRandom.current();
        long high = (random.nextLong() & ~0xf000L) | 0x4000L;
        long low = (random.nextLong() & ~(0x3L << 62)) | (0x2L << 62);
        return new UUID(high, low).toString();
    }
}
