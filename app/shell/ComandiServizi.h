// The yearly and housekeeping commands of the services menus: new fiscal
// year, sheet numbering, reset and rebuild of the account totals.
#pragma once

class CMainFrame;

void RegistraComandiServizi(CMainFrame& frame);
