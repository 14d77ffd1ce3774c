#pragma once
// The statement documents of the consultations: the heading a company's document shares, and the lines
// taken from the rows shown.

#include "framework/reports/DocumentoDemonstracao.h"

#include <string>
#include <string_view>
#include <vector>

namespace fw {
class TnClientDataSet;
} // namespace fw

namespace vorn {

// Company name and CNPJ (of the selected establishment, the first when the selection is not one code),
// title and issue date; the user when shown.
fw::reports::DocumentoDemonstracao CabecalhoDocumentoConsulta(int empresa, std::string_view estabs,
                                                              std::string titulo, bool demonstrarUsuario);

// One line per row of the income statement in its current order: statement lines, their accounts and cost
// centres. Amounts: the comparative column first when there is one, as the grid shows them.
void LinhasDocumentoDRE(fw::reports::DocumentoDemonstracao& doc, fw::TnClientDataSet& ds, bool comparativo);

// One line per row of a statement plan's line list (the rule configurator's): fields CONTADRE,
// CLASSIFCONTADRE, DESCRCONTADRE, TIPOCONTADRE, SALDO and, with a comparative column before it,
// SALDOANTERIOR. A null balance (a title) shows no amount.
std::vector<fw::reports::LinhaDocumento> LinhasDocumentoPlano(fw::TnClientDataSet& ds, bool comparativo);

// The balance sheet's rows of one side: fields named prefixo + "CodigoConta" and so on (prefix "Ativo" or
// "Passivo" in the two-column model, none in the standard one). Rows without an account are left out.
std::vector<fw::reports::LinhaDocumento> LinhasDocumentoBalanco(fw::TnClientDataSet& ds,
                                                                const std::string& prefixo, bool anterior);

} // namespace vorn
