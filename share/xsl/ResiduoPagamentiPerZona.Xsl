<?xml version="1.0" encoding="UTF-8"?>
<!-- Residual payments by zone and customer. -->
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
<html><head><title>Residuo pagamenti per zona</title></head>
<body style="font-family:Verdana">
<xsl:for-each select="//Zona">
<div><xsl:if test="position() &gt; 1"><xsl:attribute name="style">page-break-before:always</xsl:attribute></xsl:if>
<xsl:call-template name="Ditta"><xsl:with-param name="font">Verdana</xsl:with-param></xsl:call-template>
<p align="center" style="font-family:Verdana; font-size:10pt">Residuo pagamenti per zona</p>
<p style="font-size:8pt"><b>Zona : <xsl:value-of select="NomeZona"/></b></p>
<table width="100%" cellspacing="0" cellpadding="1" border="0">
<xsl:for-each select="Cliente">
<tr style="font-size:8pt; font-weight:bold"><td colspan="7">Cliente : <xsl:value-of select="NumCli"/> - <xsl:value-of select="CodCli"/> - <xsl:value-of select="DesCli"/></td></tr>
<tr bgcolor="#ddeedd" style="font-size:7pt; font-weight:bold"><th>Data Fat.</th><th>Num.Fat.</th><th>Data Pag.</th><th>Descrizione</th><th align="right">Imp.Fat.</th><th align="right">Imp.Ver.</th><th align="right">Da pagare</th></tr>
<xsl:for-each select="Element">
<tr style="font-size:8pt"><xsl:call-template name="Sfondo"><xsl:with-param name="n" select="position()"/></xsl:call-template><td>&#160;<xsl:value-of select="DatFat"/></td><td>&#160;<xsl:value-of select="NumFat"/></td><td>&#160;<xsl:value-of select="DatVer"/></td><td>&#160;<xsl:value-of select="DesPag"/></td><td align="right">&#160;<xsl:value-of select="ImpFat"/></td><td align="right">&#160;<xsl:value-of select="ImpVer"/></td><td align="right">&#160;<xsl:value-of select="ImpDaP"/></td></tr>
</xsl:for-each>
<tr bgcolor="#ddeedd" style="font-size:7.5pt; font-weight:bold"><td colspan="4">&#160;Totali Cliente</td><td align="right">&#160;<xsl:value-of select="CliFat"/></td><td align="right">&#160;<xsl:value-of select="CliVer"/></td><td align="right">&#160;<xsl:value-of select="CliDaP"/></td></tr>
</xsl:for-each>
<tr bgcolor="#eeeeee" style="font-size:9pt; font-weight:bold"><td colspan="4">&#160;Totali Zona</td><td align="right">&#160;<xsl:value-of select="ZonFat"/></td><td align="right">&#160;<xsl:value-of select="ZonVer"/></td><td align="right">&#160;<xsl:value-of select="ZonDaP"/></td></tr>
<xsl:if test="position() = last()">
<tr bgcolor="#ddeedd" style="font-size:9pt; font-weight:bold"><td colspan="4">&#160;Totali Generali</td><td align="right">&#160;<xsl:value-of select="/ROOT/TotFat"/></td><td align="right">&#160;<xsl:value-of select="/ROOT/TotVer"/></td><td align="right">&#160;<xsl:value-of select="/ROOT/TotDaP"/></td></tr>
</xsl:if>
</table>
</div>
</xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
