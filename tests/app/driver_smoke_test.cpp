/*
 * Two quick runs of the whole program: an empty name must end it with code 0, and a missing
 * picture with code 1 and an error naming the converted file name.
 */
#include <gtest/gtest.h>

#include "support/bmp_builder.h"
#include "support/run_helper.h"

TEST(DriverSmoke, EmptyNameCancelsQuietly) {
  RunOutcome run = RunProgram("\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.transcript(),
            "Nitovka (generátor křížkových stehů)\n\n> Zadejte jmeno obrazku BMP: \n");
}

TEST(DriverSmoke, MissingPictureFails) {
  TempDir dir;
  RunOutcome run = RunProgram(dir.File("nic.jpg") + "\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.transcript().find("Obrazek " + dir.File("NIC.BMP") + " nelze otevřít!\n"),
            std::string::npos);
}
