// The services commands that run with no data file open: new fiscal year
// and sheet numbering.
#pragma once

class CMainFrame;

void RegistraComandiServizi(CMainFrame& frame);
