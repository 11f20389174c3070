// The page's options as data for its script: each answer's label, explanation, values, default
// and when it is asked, the design name's limits and texts, and the shrink question. The rules
// and the limits are the converter's own (run/job_options.h, convert/fixed_answers.h); the page
// builds its form from this and restates none of them.
#pragma once

#include <string>

// A JSON object:
// { "options": [{ "key", "label", "help", "type": "select" | "check",
//                 "values": [[number, name], ...] (selects), "initial": number,
//                 "shownWhen": { "key", "values": [numbers] } (only where a rule decides) }],
//   "order": [keys in the order the conversion takes the answers (AnswersFromNumbers)],
//   "label": { "label", "help", "maxLength", "pattern", "fault" },
//   "shrink": { "before", "after" (the question's words around the size), "shrunk" },
//   "maxPictureSide": the widest picture that the largest shrink brings into the converter }
std::string PageOptionsJson();
