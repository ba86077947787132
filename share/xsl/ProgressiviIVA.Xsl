<?xml version="1.0" encoding="UTF-8"?>
<!-- VAT progressives: one table per VAT group. -->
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
<html><head><title>Progressivi IVA</title></head>
<body style="font-family:Arial">
<xsl:call-template name="Ditta"/>
<p align="center" style="font-family:Arial; font-size:10pt">Progressivi IVA<br/><xsl:value-of select="/ROOT/Periodo"/></p>
<xsl:for-each select="//IVA">
<p style="font-size:8pt"><b><xsl:value-of select="@Des"/></b></p>
<table width="100%" cellspacing="0" cellpadding="1" border="0">
<tr bgcolor="#ddffdd" style="font-size:7pt; font-weight:bold"><th>%IVA o Esenzione</th><th align="right">Imponibile</th><th align="right">Importo IVA</th><th align="right">Imp.IVA P.A.</th><th align="right">Esente</th><th align="right">Imp.Ind.100%</th><th align="right">IVA ind.100%</th><th align="right">Imp.Ind.50%</th><th align="right">IVA ind.50%</th><th align="right">Imp.Ind.60%</th><th align="right">IVA ind.60%</th></tr>
<xsl:for-each select="Row">
<tr style="font-size:7pt"><xsl:call-template name="Sfondo"><xsl:with-param name="n" select="position()"/></xsl:call-template><td>&#160;<xsl:value-of select="Des"/></td><td align="right">&#160;<xsl:value-of select="Imp0"/></td><td align="right">&#160;<xsl:value-of select="Imp1"/></td><td align="right">&#160;<xsl:value-of select="Imp2"/></td><td align="right">&#160;<xsl:value-of select="Imp3"/></td><td align="right">&#160;<xsl:value-of select="Imp4"/></td><td align="right">&#160;<xsl:value-of select="Imp5"/></td><td align="right">&#160;<xsl:value-of select="Imp6"/></td><td align="right">&#160;<xsl:value-of select="Imp7"/></td><td align="right">&#160;<xsl:value-of select="Imp8"/></td><td align="right">&#160;<xsl:value-of select="Imp9"/></td></tr>
</xsl:for-each>
</table>
<br/>
</xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
