// The pages of a PDF as its page objects count them ("/Type /Page", not "/Type /Pages").
#pragma once

#include <string>

inline int PdfPageCount(const std::string& pdf) {
  int pages = 0;
  for (size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; ++at) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}
