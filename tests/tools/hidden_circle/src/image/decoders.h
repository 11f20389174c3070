#pragma once

// Defined by reader.cpp and png_picture.cpp.
int AcceptSize(int size);
int LoadPng(int size);
