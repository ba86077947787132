<?xml version="1.0" encoding="UTF-8"?>
<!-- Ledger-account movements: one page per account. -->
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
<html><head><title>Elenco movimenti contabili</title></head>
<body style="font-family:Arial">
<xsl:for-each select="//Conto">
<div><xsl:if test="position() &gt; 1"><xsl:attribute name="style">page-break-before:always</xsl:attribute></xsl:if>
<xsl:call-template name="Ditta"/>
<p align="center" style="font-family:Arial; font-size:10pt">Elenco movimenti contabili<br/><xsl:value-of select="/ROOT/Periodo"/></p>
<p style="font-size:8pt"><b><xsl:value-of select="Num"/>&#160;-&#160;<xsl:value-of select="Cod"/>&#160;-&#160;<xsl:value-of select="Des"/></b></p>
<table width="100%" cellspacing="0" cellpadding="1" border="0">
<tr><td colspan="12"><hr/></td></tr>
<tr bgcolor="#dddddd" style="font-size:7pt; font-weight:bold"><th align="center">Data Reg.</th><th align="center">Data Doc.</th><th>Causale</th><th>Rif.</th><th>Doc.</th><th>Desc.</th><th>N.Ana.</th><th>C.Ana.</th><th>D.Ana.</th><th align="right">Dare</th><th align="right">Avere</th><th align="right">Saldo</th></tr>
<tr><td colspan="12"><hr/></td></tr>
<xsl:for-each select="Row">
<tr style="font-size:7pt"><xsl:call-template name="Sfondo"><xsl:with-param name="n" select="position()"/></xsl:call-template><td align="center">&#160;<xsl:value-of select="DatR"/></td><td align="center">&#160;<xsl:value-of select="DatD"/></td><td>&#160;<xsl:value-of select="CauC"/></td><td>&#160;<xsl:value-of select="NRif"/></td><td>&#160;<xsl:value-of select="DDoc"/></td><td>&#160;<xsl:value-of select="DDes"/></td><td>&#160;<xsl:value-of select="NAna"/></td><td>&#160;<xsl:value-of select="CAna"/></td><td>&#160;<xsl:value-of select="DAna"/></td><td align="right">&#160;<xsl:value-of select="ImpD"/></td><td align="right">&#160;<xsl:value-of select="ImpA"/></td><td align="right">&#160;<xsl:value-of select="ImpS"/></td></tr>
</xsl:for-each>
<tr><td colspan="12"><hr/></td></tr>
<xsl:for-each select="Totali">
<tr style="font-size:7pt; font-weight:bold"><td colspan="9"></td><td align="right">&#160;<xsl:value-of select="TotD"/></td><td align="right">&#160;<xsl:value-of select="TotA"/></td><td align="right">&#160;<xsl:value-of select="TotS"/></td></tr>
</xsl:for-each>
</table>
</div>
</xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
