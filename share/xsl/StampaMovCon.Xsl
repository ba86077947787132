<?xml version="1.0" encoding="UTF-8"?>
<!-- Accounting movements with their rows. -->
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
<html><head><title>Stampa movimenti</title></head>
<body style="font-family:Arial">
<xsl:call-template name="Ditta"/>
<p align="center" style="font-family:Arial; font-size:10pt">Stampa movimenti<br/><xsl:value-of select="/ROOT/Periodo"/></p>
<table width="100%" cellspacing="0" cellpadding="1" border="0">
<tr bgcolor="#dddddd" style="font-size:7pt; font-weight:bold"><th width="6%" align="left">N.Mov.</th><td width="94%"><table width="100%" cellspacing="0" cellpadding="1" border="0"><tr style="font-size:7pt; font-weight:bold"><th width="5%">N.Rig.;</th><th width="8%">Data Reg.</th><th width="8%">Data Doc.</th><th width="10%">Causale</th><th width="9%" align="right">Dare</th><th width="9%" align="right">Avere</th><th width="8%">Doc.</th><th width="14%">Desc.</th><th width="6%">N.Ana.</th><th width="9%">C.Ana.</th><th width="14%">D.Ana.</th></tr></table></td></tr>
<xsl:for-each select="//Movimento">
<xsl:if test="position() &gt; 1"><tr><td colspan="2"><hr/></td></tr></xsl:if>
<tr style="font-size:7pt"><td width="6%" valign="top">&#160;<xsl:value-of select="NumMov"/></td>
<td width="94%"><table width="100%" cellspacing="0" cellpadding="1" border="0">
<xsl:for-each select="Row">
<tr style="font-size:7pt"><xsl:call-template name="Sfondo"><xsl:with-param name="n" select="position()"/></xsl:call-template><td width="5%">&#160;<xsl:value-of select="NRow"/></td><td width="8%">&#160;<xsl:value-of select="DatR"/></td><td width="8%">&#160;<xsl:value-of select="DatD"/></td><td width="10%">&#160;<xsl:value-of select="CauC"/></td><td width="9%" align="right">&#160;<xsl:value-of select="ImpD"/></td><td width="9%" align="right">&#160;<xsl:value-of select="ImpA"/></td><td width="8%">&#160;<xsl:value-of select="DDoc"/></td><td width="14%">&#160;<xsl:value-of select="DDes"/></td><td width="6%">&#160;<xsl:value-of select="NAna"/></td><td width="9%">&#160;<xsl:value-of select="CAna"/></td><td width="14%">&#160;<xsl:value-of select="DAna"/></td></tr>
</xsl:for-each>
</table></td></tr>
</xsl:for-each>
</table>
</body></html>
</xsl:template>
</xsl:stylesheet>
