/*
 * Declares the entry that yields sizes below 2048 unchanged, otherwise 0.
 */
#pragma once

int ReadPicture(int size);
