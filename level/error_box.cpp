/*
 * Shows a framed data-error box with the file's quoted path.
 */
#include "level/error_box.h"

#include "shell/platform.h"

void error_box(const std::string& headline, const std::string& path) {
    framed_box(headline, DATA_ERROR_HEADLINE_RGB, "\"" + path + "\"", DATA_ERROR_BOX_MARGIN);
}
