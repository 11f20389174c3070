/*
 * Hands the size back to reader.cpp's AcceptSize, returning its answer unchanged.
 */
#include "image/decoders.h"

int LoadPng(int size) { return AcceptSize(size); }
