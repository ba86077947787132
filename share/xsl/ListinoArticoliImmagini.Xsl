<?xml version="1.0" encoding="UTF-8"?>
<!-- Price list with pictures: one table per page. -->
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
<html><head><title>Listino</title></head>
<body style="font-family:Verdana">
<xsl:variable name="prezzo" select="/ROOT/Prezzo = 1"/>
<xsl:for-each select="/ROOT/Pagina">
<div><xsl:if test="position() &gt; 1"><xsl:attribute name="style">page-break-before:always</xsl:attribute></xsl:if>
<xsl:call-template name="Ditta"><xsl:with-param name="font">Verdana</xsl:with-param></xsl:call-template>
<p align="center" style="font-family:Verdana; font-size:10pt">Listino</p>
<table width="100%" cellspacing="0" cellpadding="7" border="0">
<tr bgcolor="#ddffdd" style="font-size:6pt; font-weight:bold"><th>N.</th><th>Codice</th><th>Articolo</th><xsl:if test="$prezzo"><th align="right">Prezzo</th></xsl:if><th>Immagine</th></tr>
<xsl:for-each select="Riga">
<tr style="font-size:6.5pt">
<td style="border-bottom:1px solid #000000">&#160;<xsl:value-of select="Num"/></td>
<td style="border-bottom:1px solid #000000">&#160;<xsl:value-of select="Cod"/></td>
<td style="border-bottom:1px solid #000000">&#160;<xsl:value-of select="Art"/><br/>&#160;<xsl:value-of select="Agg"/></td>
<xsl:if test="$prezzo"><td align="right" style="border-bottom:1px solid #000000">&#160;<xsl:value-of select="Pre"/></td></xsl:if>
<td style="border-bottom:1px solid #000000"><xsl:if test="string(Img) != ''"><img src="{Img}" height="80"/></xsl:if></td>
</tr>
</xsl:for-each>
</table>
</div>
</xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
