/*
 * Serves the bytes one at a time with a single pushed-back slot; bulk reads go through
 * memory_getc, so an ungot byte comes out before the cursor moves on. Writes always fail, seeks
 * only move forward and stop at the end, and end of file holds only once the slot is empty and the
 * cursor has reached the size.
 */
#pragma once
// A read-only Allegro PACKFILE over bytes in memory, so a fuzz target can
// hand what a check accepted to Allegro's own loaders (load_bmp_pf,
// load_wav_pf) and show that the check is enough for them.
#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // -1 marks the slot as empty; memory_ungetc stores only 0..255, so a pushed byte never looks
    // like an empty slot.
    int pushed_back = -1;
};

inline int memory_fclose(void*) { return 0; }
inline int memory_getc(void* user) {
    MemoryFile* m = static_cast<MemoryFile*>(user);
    if (m->pushed_back >= 0) {
        int c = m->pushed_back;
        m->pushed_back = -1;
        return c;
    }
    return m->at < m->size ? m->data[m->at++] : EOF;
}
inline int memory_ungetc(int c, void* user) {
    static_cast<MemoryFile*>(user)->pushed_back = c & 0xff;
    return c;
}
inline long memory_fread(void* p, long n, void* user) {
    MemoryFile* m = static_cast<MemoryFile*>(user);
    long done = 0;
    uint8_t* out = static_cast<uint8_t*>(p);
    while (done < n) {
        int c = memory_getc(m);
        if (c == EOF) break;
        out[done++] = static_cast<uint8_t>(c);
    }
    return done;
}
inline int memory_putc(int, void*) { return EOF; }
inline long memory_fwrite(const void*, long, void*) { return 0; }
// The offset counts forward from the cursor and clamps at the end: with size 10 and at 8, an
// offset of 5 leaves at at 10.
inline int memory_fseek(void* user, int offset) {
    MemoryFile* m = static_cast<MemoryFile*>(user);
    if (offset < 0) return -1;
    size_t left = m->size - m->at;
    m->at += static_cast<size_t>(offset) < left ? static_cast<size_t>(offset) : left;
    return 0;
}
inline int memory_feof(void* user) {
    MemoryFile* m = static_cast<MemoryFile*>(user);
    return m->pushed_back < 0 && m->at >= m->size;
}
inline int memory_ferror(void*) { return 0; }

inline PACKFILE_VTABLE memory_vtable = {memory_fclose, memory_getc,  memory_ungetc, memory_fread, memory_putc,
                                        memory_fwrite, memory_fseek, memory_feof,   memory_ferror};
