<?xml version="1.0" encoding="UTF-8"?>
<!-- Payments of invoices. -->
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
<html><head><title>Elenco Pagamenti</title></head>
<body style="font-family:Arial">
<xsl:call-template name="Ditta"/>
<p align="center" style="font-family:Arial; font-size:10pt">Elenco Pagamenti</p>
<table width="100%" cellspacing="0" cellpadding="1" border="0">
<tr><td colspan="8"><hr/></td></tr>
<tr bgcolor="#dddddd" style="font-size:7pt; font-weight:bold"><th>Data e Num. Fat.</th><th>N.Cli.</th><th>Cod.Cli.</th><th>Des.Cli.</th><th align="right">Imp.Fat.</th><th align="right">Imp.Pag.</th><th>Data Pag.</th><th>Descrizione</th></tr>
<tr><td colspan="8"><hr/></td></tr>
<xsl:for-each select="//ElePag">
<tr style="font-size:8pt"><xsl:call-template name="Sfondo"><xsl:with-param name="n" select="position()"/></xsl:call-template><td>&#160;<xsl:value-of select="DtNFat"/></td><td>&#160;<xsl:value-of select="CliFat"/></td><td>&#160;<xsl:value-of select="CodCli"/></td><td>&#160;<xsl:value-of select="DesCli"/></td><td align="right">&#160;<xsl:value-of select="ImpFat"/></td><td align="right">&#160;<xsl:value-of select="ImpPag"/></td><td>&#160;<xsl:value-of select="DatPag"/></td><td>&#160;<xsl:value-of select="DesPag"/></td></tr>
</xsl:for-each>
</table>
</body></html>
</xsl:template>
</xsl:stylesheet>
