// The yearly and housekeeping commands of the services menus: new fiscal
// year, sheet numbering, reset and rebuild of the account totals; the
// accounting movements and the accounting parameters.
#pragma once

class CMainFrame;

void RegistraComandiServizi(CMainFrame& frame);
