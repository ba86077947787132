// The three pictures of the company folder that printed documents draw:
// page header, page background and page footer, loaded after each opening
// of a company. Empty when the company has none.
#pragma once

#include <string>

class QImage;

QImage& ImgIntestazione();
QImage& ImgSfondo();
QImage& ImgPiedePagina();

// Empties the three pictures and loads those present in the folder
// ("Intestazione.BMP", "Sfondo.BMP", "PiedePagina.BMP", any case).
void LoadPrintPictures(const std::string& companyFolder);
