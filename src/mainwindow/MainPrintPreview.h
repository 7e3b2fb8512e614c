// The wind rose print preview behind File > Print > "&Wind Rose..." and the rose tab's "  Print...".
#pragma once

// Makes the print commands open the preview (once at program start, with the other dialogs).
void InstallWindRosePrintPreview();
