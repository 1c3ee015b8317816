#pragma once

// Banks 73 .. 109 carry the packages of the common, stage, stage-boss and enemy sounds:
// the sound manager files a bank's package under this number, so the content writer
// places each package in the bank that answers it.
constexpr int SOUND_BANK_COIN = 72;
constexpr int SOUND_BANK_COMMON = 73;
constexpr int SOUND_BANK_STAGE_FIRST = 74; // stages on even banks to 84, their bosses on odd ones to 85
constexpr int SOUND_BANK_STAGE_LAST = 85;
constexpr int SOUND_BANK_ENEMY_FIRST = 86;
constexpr int SOUND_BANK_ENEMY_LAST = 109;

// Package number of a data bank's sound-effect package (0 for banks without one, the
// coin bank among them).
constexpr int SoundBankPackage(int bank)
{
    if (bank == SOUND_BANK_COMMON)
        return 1;
    if (bank >= SOUND_BANK_STAGE_FIRST && bank <= SOUND_BANK_STAGE_LAST) {
        const int k = bank - SOUND_BANK_STAGE_FIRST;
        return k % 2 == 0 ? 2 + k / 2 : 8 + k / 2;
    }
    if (bank >= SOUND_BANK_ENEMY_FIRST && bank <= SOUND_BANK_ENEMY_LAST)
        return 14 + bank - SOUND_BANK_ENEMY_FIRST;
    return 0;
}
