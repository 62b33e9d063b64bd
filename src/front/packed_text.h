// A text packed when the program is compiled and unpacked when it is
// written, for the help screen (docs/size.md): each run of characters that
// stood shortly before becomes a reference to it.
//
// The packed bytes:
//   00h..7Fh   that character; 00h ends the text
//   80h + n, d the n + 3 characters that stood d (1..255) characters back;
//              they may reach into the run being made ("a" and 80h+5, 1
//              give nine a)
#ifndef SCRSEL_FRONT_PACKED_TEXT_H
#define SCRSEL_FRONT_PACKED_TEXT_H

inline constexpr int kShortestRun = 3;
inline constexpr int kLongestRun = 0x7F + kShortestRun;
inline constexpr int kFarthestBack = 0xFF;

template <int N>
struct PackedText {
    unsigned char bytes[N];
    int size;    // the bytes in use, the end mark included
    bool ascii;  // the text was all characters below 80h, as it must be
};

// Packs text, N - 1 characters and a NUL. At each point it takes the
// longest run that stood before, the nearest of equal ones.
template <int N>
constexpr PackedText<N> Pack(const char (&text)[N]) {
    PackedText<N> packed{};
    packed.ascii = true;
    int at = 0;
    for (int p = 0; p < N - 1;) {
        int run = 0, back = 0;
        for (int d = 1; d <= kFarthestBack && d <= p; ++d) {
            int n = 0;
            while (p + n < N - 1 && n < kLongestRun && text[p - d + n] == text[p + n]) ++n;
            if (n > run) {
                run = n;
                back = d;
            }
        }
        if (run >= kShortestRun) {
            packed.bytes[at++] = static_cast<unsigned char>(0x80 + run - kShortestRun);
            packed.bytes[at++] = static_cast<unsigned char>(back);
            p += run;
        } else {
            if (static_cast<unsigned char>(text[p]) >= 0x80) packed.ascii = false;
            packed.bytes[at++] = static_cast<unsigned char>(text[p++]);
        }
    }
    packed.bytes[at++] = 0;
    packed.size = at;
    return packed;
}

// The packed bytes alone, Size of them.
template <int Size>
struct PackedBytes {
    unsigned char bytes[Size];
};

template <int Size, int N>
constexpr PackedBytes<Size> Trim(const PackedText<N> &packed) {
    PackedBytes<Size> trimmed{};
    for (int i = 0; i < Size; ++i) trimmed.bytes[i] = packed.bytes[i];
    return trimmed;
}

// Unpacks packed into out, the NUL included; out has room for the text.
void Unpack(char *out, const unsigned char *packed);

#endif
