// The layout sheet of a design in parts: an A4 PDF, its list continued on a second page where
// the parts are many.
#include "draw/part_sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "draw/pdf_pages.h"

namespace {

// The input holds only a pointer to the picture, so the picture must outlive it; both tests keep
// it in a local.
PartSheetInput Sheet(const PreparedPicture& picture, const HoopSize& hoop) {
  const PartPlan plan = PlanParts(picture, 20, 0, hoop);
  PartSheetInput input;
  input.title = "KVET";
  input.picture = &picture;
  input.hoop = hoop;
  for (size_t i = 0; i < plan.parts.size(); ++i) {
    const std::string name = "KVET-" + std::to_string(i + 1);
    input.parts.push_back(
        {plan.parts[i], name + ".DST", name, PartMarks(plan.parts[i], plan.parts), 80, 60, 1000});
  }
  return input;
}

PreparedPicture Picture(int32_t width, int32_t height) {
  PreparedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.needles = {ThreadColour{200, 0, 0}, ThreadColour{0, 0, 200}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) picture.cells.push_back(static_cast<int8_t>((x + y) % 3 - 1));
  return picture;
}

TEST(PartSheet, OneA4PageForAFewParts) {
  const PreparedPicture picture = Picture(120, 90);
  const std::string pdf = PartSheetPdf(Sheet(picture, {100, 100}));
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfPageCount(pdf), 1);
  // 210 mm is 595.2756 pt, so this prefix matches longer decimals too, but not 595.28.
  EXPECT_NE(pdf.find("595.27"), std::string::npos);  // A4 width in pt
}

TEST(PartSheet, AManyPartListGoesOnToAnotherPage) {
  const PreparedPicture picture = Picture(600, 600);
  const PartSheetInput input = Sheet(picture, {50, 50});
  // Stops here if the plan has too few parts to test the page break.
  ASSERT_GT(input.parts.size(), 60u);
  EXPECT_GE(PdfPageCount(PartSheetPdf(input)), 2);
}

}  // namespace
