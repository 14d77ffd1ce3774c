#pragma once
// OFX (1.x SGML with unclosed leaf tags, 2.x XML) and OFC statements read into one statement. The header
// (the SGML key:value lines or the XML declarations) gives the encoding; the body is repaired into a
// document (an element holding text ends after its text, an element never closed and holding nothing is
// empty), so that "&" and "<" in descriptions are text. A cut, binary or wrongly encoded file, or a bad
// date or amount, raises ENError naming the place; nothing is returned then.

#include "reconciliation/statement_engine/ExtratoBancario.h"

#include <string_view>

namespace vorn {

ExtratoBancario LerExtratoOfx(std::string_view bytes, TipoArquivoExtrato tipo);

} // namespace vorn
