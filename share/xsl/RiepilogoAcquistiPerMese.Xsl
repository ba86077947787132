<?xml version="1.0" encoding="UTF-8"?>
<!-- Purchases per article and month. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="no"/>
<xsl:decimal-format name="MyDecimal" decimal-separator="," grouping-separator="."/>
<xsl:template name="Ditta">
<xsl:param name="font">Arial</xsl:param>
<table width="100%" cellspacing="0" cellpadding="0" border="0">
<tr><td align="center" style="font-family:{$font}; font-size:10pt"><b><xsl:value-of select="/ROOT/RSNom"/></b>&#160;-&#160;<xsl:value-of select="/ROOT/RSInd"/>&#160;-&#160;<xsl:value-of select="/ROOT/RSCit"/>&#160;-&#160;<xsl:value-of select="/ROOT/RSPro"/></td></tr>
</table>
<br/>
</xsl:template>
<xsl:template name="Sfondo">
<xsl:param name="n"/>
<xsl:attribute name="bgcolor"><xsl:choose><xsl:when test="$n mod 2 = 1">#EEEEEE</xsl:when><xsl:otherwise>#FFFFFF</xsl:otherwise></xsl:choose></xsl:attribute>
</xsl:template>
<xsl:template match="/">
<html><head><title>Riepilogo acquisti per mese</title></head>
<body style="font-family:Arial">
<xsl:call-template name="Ditta"/>
<p align="center" style="font-family:Arial; font-size:10pt">Riepilogo acquisti per mese<br/><xsl:value-of select="/ROOT/Periodo"/></p>
<xsl:if test="/ROOT/Parziale"><p align="center" style="font-family:Arial; font-size:10pt; color:#CC0000"><b><xsl:value-of select="/ROOT/Parziale"/></b></p></xsl:if>
<table width="100%" cellspacing="0" cellpadding="1" border="0">
<tr bgcolor="#dddddd" style="font-size:7pt; font-weight:bold"><th>Codice</th><th>Articolo</th><th align="right">Gennaio</th><th align="right">Febbraio</th><th align="right">Marzo</th><th align="right">Aprile</th><th align="right">Maggio</th><th align="right">Giugno</th><th align="right">Luglio</th><th align="right">Agosto</th><th align="right">Settembre</th><th align="right">Ottobre</th><th align="right">Novembre</th><th align="right">Dicembre</th><th align="right">TOTALE</th></tr>
<xsl:for-each select="//Riga | //Tota">
<xsl:choose>
<xsl:when test="self::Tota">
<tr bgcolor="#dddddd" style="font-size:6.5pt; font-weight:bold"><td>&#160;<xsl:value-of select="CodArt"/></td><td>&#160;<xsl:value-of select="DesArt"/></td><td align="right">&#160;<xsl:value-of select="Tot001"/></td><td align="right">&#160;<xsl:value-of select="Tot002"/></td><td align="right">&#160;<xsl:value-of select="Tot003"/></td><td align="right">&#160;<xsl:value-of select="Tot004"/></td><td align="right">&#160;<xsl:value-of select="Tot005"/></td><td align="right">&#160;<xsl:value-of select="Tot006"/></td><td align="right">&#160;<xsl:value-of select="Tot007"/></td><td align="right">&#160;<xsl:value-of select="Tot008"/></td><td align="right">&#160;<xsl:value-of select="Tot009"/></td><td align="right">&#160;<xsl:value-of select="Tot010"/></td><td align="right">&#160;<xsl:value-of select="Tot011"/></td><td align="right">&#160;<xsl:value-of select="Tot012"/></td><td align="right">&#160;<xsl:value-of select="Tot013"/></td></tr>
</xsl:when>
<xsl:otherwise>
<tr style="font-size:7pt"><xsl:call-template name="Sfondo"><xsl:with-param name="n" select="count(preceding::Riga) + 1"/></xsl:call-template><td>&#160;<xsl:value-of select="CodArt"/></td><td>&#160;<xsl:value-of select="DesArt"/></td><td align="right">&#160;<xsl:value-of select="Tot001"/></td><td align="right">&#160;<xsl:value-of select="Tot002"/></td><td align="right">&#160;<xsl:value-of select="Tot003"/></td><td align="right">&#160;<xsl:value-of select="Tot004"/></td><td align="right">&#160;<xsl:value-of select="Tot005"/></td><td align="right">&#160;<xsl:value-of select="Tot006"/></td><td align="right">&#160;<xsl:value-of select="Tot007"/></td><td align="right">&#160;<xsl:value-of select="Tot008"/></td><td align="right">&#160;<xsl:value-of select="Tot009"/></td><td align="right">&#160;<xsl:value-of select="Tot010"/></td><td align="right">&#160;<xsl:value-of select="Tot011"/></td><td align="right">&#160;<xsl:value-of select="Tot012"/></td><td align="right">&#160;<xsl:value-of select="Tot013"/></td></tr>
</xsl:otherwise>
</xsl:choose>
</xsl:for-each>
</table>
</body></html>
</xsl:template>
</xsl:stylesheet>
