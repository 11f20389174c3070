/*
 * Reading calls LoadPng, which calls back into AcceptSize here.
 */
#include "image/reader.h"

#include "image/decoders.h"

int ReadPicture(int size) { return LoadPng(size); }

// 2047 comes back as 2047, 2048 as 0.
int AcceptSize(int size) { return size < 2048 ? size : 0; }
