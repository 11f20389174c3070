#include "run/job_options.h"

JobOptionsStore JobOptions;
