#include "document/wav_acceptance.h"

bool IsAcceptedHeader(const uint8_t* header, size_t length) {
    if (length < 35) {
        return false;
    }
    return header[22] == 2 && header[24] == 0x44 && header[25] == 0xAC && header[34] == 16;
}
