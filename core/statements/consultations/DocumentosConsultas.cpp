/*
 * Turns the rows of open data sets into the lines of a printable statement document, and fills its
 * heading from the session's database. The three line builders walk their data set from first row
 * to last through its own cursor and leave it on the first row, so a caller's position is lost.
 * Level comes from the classification, and bold marks totals or summary accounts. They differ on
 * null amounts: the income statement and the balance sheet print zero, the plan list leaves the
 * amount out.
 */
#include "core/statements/consultations/DocumentosConsultas.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace vorn {
namespace {

// Compared with TIPOCLASSIFDRE, and only by the income statement; the plan list decides bold from
// the line type alone.
constexpr int kLinhaSinteticaDocumentosConsultas = 1;
// "Resultado", "Resultado Líquido" and "Resultado Agrupado" lines are totals.
constexpr int kTiposTotalDocumentosConsultas[] = {2, 4, 5};

// A field the data set lacks and a null one both give empty text, so callers can ask for columns
// that only some layouts have.
std::string TextoDocumentosConsultas(const fw::TnClientDataSet& ds, const std::string& nome) {
    const auto* f = ds.FindField(nome);
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

// Never returns nullopt: a missing or null field becomes zero. The optional type only matches what
// a line's list of amounts takes. LinhasDocumentoPlano has its own reader because there a null
// must stay without an amount.
std::optional<fw::Decimal> ValorDocumentosConsultas(const fw::TnClientDataSet& ds, const std::string& nome) {
    const auto* f = ds.FindField(nome);
    if (f == nullptr || f->IsNull()) return fw::Decimal();
    return f->AsDecimal();
}

// Levels count from zero: a classification of three levels gives 2. The floor keeps a line without
// classification at 0 instead of -1.
int NivelClassificacaoDocumentosConsultas(const std::string& classificacao) {
    return std::max(0, fw::QtdNiveis(classificacao) - 1);
}

} // namespace

fw::reports::DocumentoDemonstracao CabecalhoDocumentoConsulta(int empresa, std::string_view estabs,
                                                              std::string titulo, bool demonstrarUsuario) {
    auto& sessao = fw::SessaoAtual();
    const auto estab = fw::Trim(estabs);
    // Only a selection made wholly of digits counts as one establishment: "3" gives 3, while "1,2"
    // or an empty text gives 0. Zero then sets pTodos to 1 below, which switches the establishment
    // filter off, and the ordering puts the lowest code first.
    const int codigoEstab = !estab.empty() && estab.find_first_not_of("0123456789") == std::string::npos
                                ? fw::InteiroOuZero(estab)
                                : 0;
    const auto valores = sessao.SQL().PegarValoresCampo(
        "ESTAB ES JOIN EMPRESA E ON E.CODIGOEMPRESA = ES.CODIGOEMPRESA", "E.NOMEEMPRESA, ES.INSCRFEDERAL",
        "ES.CODIGOEMPRESA = :pEmpresa AND (ES.CODIGOESTAB = :pEstab OR :pTodos = 1) ORDER BY ES.CODIGOESTAB",
        {empresa, codigoEstab, codigoEstab == 0 ? 1 : 0});
    // The result may be empty when no establishment matches; the index check then yields empty
    // text, and the company name reads "4 - " for company 4.
    const auto valor = [&](std::size_t i) {
        return i < valores.size() && !valores[i].IsNull() ? valores[i].AsString() : std::string();
    };
    fw::reports::DocumentoDemonstracao doc;
    doc.codigoEmpresa = empresa;
    doc.nomeEmpresa = std::to_string(empresa) + " - " + valor(0);
    doc.cnpj = valor(1);
    doc.titulo = std::move(titulo);
    doc.emissao = "Emissão: " + fw::Data::Hoje().ToString();
    if (demonstrarUsuario) doc.usuario = sessao.GetUsuario().nome;
    return doc;
}

// Appends to doc.linhas, so lines already in the document stay ahead of these.
void LinhasDocumentoDRE(fw::reports::DocumentoDemonstracao& doc, fw::TnClientDataSet& ds, bool comparativo) {
    // Fields found once: a statement with cost centres has a row per account and centre.
    const auto campo = [&ds](const char* nome) { return ds.FindField(nome); };
    const auto* fCentro = campo("CODIGOCENTROCUSTO");
    const auto* fDescrCentro = campo("DESCRCENTROCUSTO");
    const auto* fConta = campo("CONTADRE");
    const auto* fClassif = campo("CLASSIFCONTADRE");
    const auto* fDescr = campo("DESCRCONTADRE");
    const auto* fTipo = campo("TIPOCONTADRE");
    const auto* fTipoClassif = campo("TIPOCLASSIFDRE");
    const auto* fAnterior = campo("SALDOANTERIOR");
    const auto* fAtual = campo("SALDOATUAL");
    const auto texto = [](const fw::TnField* f) {
        return f == nullptr || f->IsNull() ? std::string() : f->AsString();
    };
    const auto valor = [](const fw::TnField* f) {
        return f == nullptr || f->IsNull() ? fw::Decimal() : f->AsDecimal();
    };
    doc.linhas.reserve(doc.linhas.size() + static_cast<std::size_t>(ds.RecordCount()));
    // Level of the last statement line seen, carried across rows because a cost centre row takes
    // its depth from the line above it. The rows must therefore keep each centre after its line:
    // under a line of level 2, its centres get level 3.
    int nivelLinha = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        fw::reports::LinhaDocumento l;
        auto centro = texto(fCentro);
        // A filled cost centre code is what tells a centre row from a statement line. Such a row
        // gets neither classification nor bold, and leaves nivelLinha alone so that the next
        // centre lands on the same level.
        if (!centro.empty()) {
            l.codigo = std::move(centro);
            l.descricao = texto(fDescrCentro);
            l.nivel = nivelLinha + 1;
        } else {
            l.codigo = texto(fConta);
            l.classificacao = texto(fClassif);
            l.descricao = texto(fDescr);
            // By classification: the generator's own level column is not filled unless levels are asked for.
            l.nivel = NivelClassificacaoDocumentosConsultas(l.classificacao);
            nivelLinha = l.nivel;
            const auto tipo = fw::InteiroOuZero(texto(fTipo));
            // Bold for a summary line or for a total type: type 4 is bold whatever its
            // TIPOCLASSIFDRE, and type 1 only when that field is 1.
            l.negrito = fw::InteiroOuZero(texto(fTipoClassif)) == kLinhaSinteticaDocumentosConsultas ||
                        std::ranges::find(kTiposTotalDocumentosConsultas, tipo) !=
                            std::end(kTiposTotalDocumentosConsultas);
        }
        l.valores.reserve(comparativo ? 2 : 1);
        if (comparativo) l.valores.emplace_back(valor(fAnterior));
        l.valores.emplace_back(valor(fAtual));
        doc.linhas.push_back(std::move(l));
    }
    ds.First();
}

std::vector<fw::reports::LinhaDocumento> LinhasDocumentoPlano(fw::TnClientDataSet& ds, bool comparativo) {
    // Keeps null apart from zero: a null balance still takes its place in the amounts as an empty
    // one, so the columns stay aligned.
    const auto valor = [&ds](const char* nome) -> std::optional<fw::Decimal> {
        const auto* f = ds.FindField(nome);
        if (f == nullptr || f->IsNull()) return std::nullopt;
        return f->AsDecimal();
    };
    std::vector<fw::reports::LinhaDocumento> linhas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        fw::reports::LinhaDocumento l;
        l.codigo = TextoDocumentosConsultas(ds, "CONTADRE");
        l.classificacao = TextoDocumentosConsultas(ds, "CLASSIFCONTADRE");
        l.descricao = TextoDocumentosConsultas(ds, "DESCRCONTADRE");
        l.nivel = NivelClassificacaoDocumentosConsultas(l.classificacao);
        l.negrito = std::ranges::find(kTiposTotalDocumentosConsultas,
                                      fw::InteiroOuZero(TextoDocumentosConsultas(ds, "TIPOCONTADRE"))) !=
                    std::end(kTiposTotalDocumentosConsultas);
        if (comparativo) l.valores.push_back(valor("SALDOANTERIOR"));
        l.valores.push_back(valor("SALDO"));
        linhas.push_back(std::move(l));
    }
    ds.First();
    return linhas;
}

std::vector<fw::reports::LinhaDocumento> LinhasDocumentoBalanco(fw::TnClientDataSet& ds,
                                                                const std::string& prefixo, bool anterior) {
    std::vector<fw::reports::LinhaDocumento> linhas;
    linhas.reserve(static_cast<std::size_t>(ds.RecordCount()));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        fw::reports::LinhaDocumento l;
        l.codigo = TextoDocumentosConsultas(ds, prefixo + "CodigoConta");
        l.classificacao = TextoDocumentosConsultas(ds, prefixo + "ClassifConta");
        // The loop header still advances the cursor on continue. Both fields must be empty to drop
        // the row, so one with only a classification is kept. The reserve above is thus an upper
        // bound.
        if (l.codigo.empty() && l.classificacao.empty()) continue;
        // The grid indents descriptions with spaces; the document by level.
        l.descricao = fw::Trim(TextoDocumentosConsultas(ds, prefixo + "DescrConta"));
        // Appended after the trim, so "Caixa" with branch 2 reads "Caixa (2)".
        if (const auto filial = TextoDocumentosConsultas(ds, prefixo + "Filial"); !filial.empty())
            l.descricao += " (" + filial + ")";
        l.nivel = NivelClassificacaoDocumentosConsultas(l.classificacao);
        l.negrito = fw::Trim(TextoDocumentosConsultas(ds, prefixo + "TipoConta")) == "S";
        if (anterior) l.valores.push_back(ValorDocumentosConsultas(ds, prefixo + "SaldoAnterior"));
        l.valores.push_back(ValorDocumentosConsultas(ds, prefixo + "SaldoAtual"));
        linhas.push_back(std::move(l));
    }
    ds.First();
    return linhas;
}

} // namespace vorn
