#include "core/rural_cash_book/AgrupamentoImoveisLCDPR.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace vorn {
namespace {

using ChaveContratoAgrupamento = std::pair<std::int64_t, std::int64_t>;

// ":pImovel0, :pImovel1, ..." with the codes as values, for an IN list.
struct ListaImoveisAgrupamento {
    std::string texto;
    fw::Valores valores;
};

ListaImoveisAgrupamento MontarListaAgrupamento(const std::vector<std::int64_t>& codigos) {
    ListaImoveisAgrupamento r;
    for (std::size_t i = 0; i < codigos.size(); ++i) {
        r.texto += fmt::format("{}:pImovel{}", i ? ", " : "", i);
        r.valores.push_back(fw::Variant(codigos[i]));
    }
    return r;
}

fw::Valores JuntarValoresAgrupamento(fw::Valores a, const fw::Valores& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Copies the rows of `tabela` matching `condicao`, every declared column as it is but the ones given, which
// take the new (integer) values.
void CopiarLinhasAgrupamento(fw::Conexao& con, const std::string& tabela,
                             const std::vector<std::pair<std::string, std::int64_t>>& novos,
                             const std::string& condicao, const fw::Valores& valoresCondicao) {
    const auto* def = fw::RegistroEsquema::Instancia().Achar(tabela);
    if (!def) throw fw::ENError(fmt::format("Tabela {} não declarada.", tabela));
    std::string colunas;
    std::string selecao;
    fw::Valores valores;
    for (const auto& c : def->colunas) {
        colunas += (colunas.empty() ? "" : ", ") + c.nome;
        const auto novo = std::find_if(novos.begin(), novos.end(),
                                       [&](const auto& n) { return fw::MesmoTexto(n.first, c.nome); });
        if (novo == novos.end()) {
            selecao += (selecao.empty() ? "" : ", ") + c.nome;
        } else {
            selecao +=
                fmt::format("{}CAST(:pNovo{} AS INTEGER)", selecao.empty() ? "" : ", ", valores.size());
            valores.push_back(fw::Variant(novo->second));
        }
    }
    fw::ExecutarSQLDireto(con,
                          fmt::format("INSERT INTO {} ({}) SELECT {} FROM {} WHERE {}", tabela, colunas,
                                      selecao, tabela, condicao),
                          JuntarValoresAgrupamento(std::move(valores), valoresCondicao));
}

constexpr const char* kMensagemDimobAgrupamento =
    "O agrupamento para o imóvel não pode ser realizado. É necessário desfazer o vínculo com os Lançamentos "
    "Fiscais de Detalhamento da (DIMOB).";

} // namespace

std::int64_t TnAgrupamentoImoveisLCDPR::Agrupar(std::vector<std::int64_t> codigos) {
    std::sort(codigos.begin(), codigos.end());
    codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
    if (codigos.size() < 2) throw fw::ENError("Selecione ao menos dois imóveis para agrupar.");
    auto& con = sessao_.GetConexao();
    fw::TnDMSQLDataSet sql(con);
    const auto lista = MontarListaAgrupamento(codigos);
    const std::string emLista = " IN (" + lista.texto + ")";
    const auto consultar = [&](const std::string& texto, const fw::Valores& antes = {}) {
        return fw::ExecutarSQL(con, texto, JuntarValoresAgrupamento(antes, lista.valores));
    };

    fw::Transacao transacao(con);
    for (const auto codigo : codigos)
        if (!sql.PegarTemRegistro("IMOVEL", "CODIGOIMOVEL", "CODIGOIMOVEL = :pImovel", {fw::Variant(codigo)}))
            throw fw::ENError(fmt::format("O imóvel {} não está mais cadastrado.", codigo));
    const auto dimob =
        consultar("SELECT CODIGOEMPRESA, CODIGOIMOVEL FROM LCTODIMOB WHERE CODIGOIMOVEL" + emLista +
                  " GROUP BY CODIGOEMPRESA, CODIGOIMOVEL ORDER BY CODIGOEMPRESA, CODIGOIMOVEL");
    if (dimob->RecordCount() > 0) {
        std::string texto = kMensagemDimobAgrupamento;
        for (const auto& l : dimob->Linhas())
            texto += fmt::format("\r\nEmpresa: {} - Imóvel: {}", l[0].AsInt64(), l[1].AsInt64());
        throw fw::ENError(texto);
    }
    // Every company whose rows the merge changes must be one the user may work on.
    for (const char* tabela : {"LCTOCTBQ100", "IMOVELRURALESTAB", "CONTRATOEXPLORACAODET"}) {
        const auto empresas =
            consultar(fmt::format("SELECT DISTINCT CODIGOEMPRESA FROM {} WHERE CODIGOEMPRESA IS "
                                  "NOT NULL AND CODIGOIMOVEL{}",
                                  tabela, emLista));
        for (const auto& l : empresas->Linhas())
            sessao_.ExigirEmpresa(l[0].AsInt64());
    }

    const auto novo = sql.PegarProximoCodigo("IMOVEL", "CODIGOIMOVEL");
    CopiarLinhasAgrupamento(con, "IMOVEL", {{"CODIGOIMOVEL", novo}}, "CODIGOIMOVEL = :pImovel",
                            {fw::Variant(codigos.front())});
    fw::ExecutarSQLDireto(con, "UPDATE LCTOCTBQ100 SET CODIGOIMOVEL = :pNovo WHERE CODIGOIMOVEL" + emLista,
                          JuntarValoresAgrupamento({fw::Variant(novo)}, lista.valores));

    // Contracts numbered 1, 2, 3... by exploitation type; each old contract keeps its own new number.
    std::map<ChaveContratoAgrupamento, std::int64_t> contratos;
    const auto antigos = consultar("SELECT CODIGOIMOVEL, SEQCONTRATOEXPLORACAO FROM CONTRATOEXPLORACAO WHERE "
                                   "CODIGOIMOVEL" +
                                   emLista + " ORDER BY TIPOEXPLORACAO, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO");
    constexpr const char* kCondicaoContrato =
        "CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO = :pContrato";
    for (const auto& l : antigos->Linhas()) {
        const auto seq = static_cast<std::int64_t>(contratos.size()) + 1;
        contratos[{l[0].AsInt64(), l[1].AsInt64()}] = seq;
        CopiarLinhasAgrupamento(con, "CONTRATOEXPLORACAO",
                                {{"CODIGOIMOVEL", novo}, {"SEQCONTRATOEXPLORACAO", seq}}, kCondicaoContrato,
                                {l[0], l[1]});
    }
    // Counterparties follow their contract, numbered 1, 2, 3... across the merged property, with their
    // company, establishment and shares (the contract keeps its explored share).
    const auto detalhes =
        consultar("SELECT CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ FROM CONTRATOEXPLORACAODET "
                  "WHERE CODIGOIMOVEL" +
                  emLista);
    std::vector<std::tuple<std::int64_t, std::int64_t, const std::vector<fw::Variant>*>> ordemDetalhes;
    for (const auto& l : detalhes->Linhas()) {
        const auto c = contratos.find({l[0].AsInt64(), l[1].AsInt64()});
        if (c != contratos.end()) ordemDetalhes.emplace_back(c->second, l[2].AsInt64(), &l);
    }
    std::sort(ordemDetalhes.begin(), ordemDetalhes.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    std::int64_t seqDetalhe = 0;
    for (const auto& [contrato, seqAntiga, linha] : ordemDetalhes)
        CopiarLinhasAgrupamento(
            con, "CONTRATOEXPLORACAODET",
            {{"CODIGOIMOVEL", novo}, {"SEQCONTRATOEXPLORACAO", contrato}, {"SEQ", ++seqDetalhe}},
            "CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO = :pContrato AND SEQ = :pSeq",
            {(*linha)[0], (*linha)[1], (*linha)[2]});

    const auto rateios =
        consultar("SELECT CODIGOOPERACAOLCDPR, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO FROM "
                  "OPERACAOLCDPRRATEIO WHERE CODIGOIMOVEL" +
                  emLista + " ORDER BY CODIGOOPERACAOLCDPR, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO");
    for (const auto& l : rateios->Linhas()) {
        const auto c = contratos.find({l[1].AsInt64(), l[2].AsInt64()});
        if (c == contratos.end())
            throw fw::ENError(
                fmt::format("O rateio da operação {} aponta o contrato {} do imóvel {}, que não "
                            "existe. Corrija o rateio antes de agrupar.",
                            l[0].AsInt64(), l[2].AsInt64(), l[1].AsInt64()));
        CopiarLinhasAgrupamento(con, "OPERACAOLCDPRRATEIO",
                                {{"CODIGOIMOVEL", novo}, {"SEQCONTRATOEXPLORACAO", c->second}},
                                "CODIGOOPERACAOLCDPR = :pOperacao AND CODIGOIMOVEL = :pImovel AND "
                                "SEQCONTRATOEXPLORACAO = :pContrato",
                                {l[0], l[1], l[2]});
    }

    // One row per property: the lowest code's.
    const auto pessoaFisica =
        consultar("SELECT CODIGOIMOVEL FROM IMOVELRURALPESSOAFISICA WHERE CODIGOIMOVEL" + emLista +
                  " ORDER BY CODIGOIMOVEL");
    if (pessoaFisica->RecordCount() > 0)
        CopiarLinhasAgrupamento(con, "IMOVELRURALPESSOAFISICA", {{"CODIGOIMOVEL", novo}},
                                "CODIGOIMOVEL = :pImovel", {pessoaFisica->Valor(0, 0)});
    // One row per establishment.
    const auto estabs =
        consultar("SELECT CODIGOIMOVEL, CODIGOEMPRESA, CODIGOESTAB FROM IMOVELRURALESTAB WHERE "
                  "CODIGOIMOVEL" +
                  emLista + " ORDER BY CODIGOEMPRESA, CODIGOESTAB, CODIGOIMOVEL");
    std::set<ChaveContratoAgrupamento> estabsCopiados;
    for (const auto& l : estabs->Linhas())
        if (estabsCopiados.insert({l[1].AsInt64(), l[2].AsInt64()}).second)
            CopiarLinhasAgrupamento(
                con, "IMOVELRURALESTAB", {{"CODIGOIMOVEL", novo}},
                "CODIGOIMOVEL = :pImovel AND CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab",
                {l[0], l[1], l[2]});
    // Renumbered within each kind of counterparty.
    const auto exploracoes =
        consultar("SELECT CODIGOIMOVEL, TIPOCONTRAPARTE, SEQ FROM EXPLORACAOMEDIANTECONTRATO "
                  "WHERE CODIGOIMOVEL" +
                  emLista + " ORDER BY TIPOCONTRAPARTE, CODIGOIMOVEL, SEQ");
    std::map<std::int64_t, std::int64_t> seqPorTipo;
    for (const auto& l : exploracoes->Linhas())
        CopiarLinhasAgrupamento(con, "EXPLORACAOMEDIANTECONTRATO",
                                {{"CODIGOIMOVEL", novo}, {"SEQ", ++seqPorTipo[l[1].AsInt64()]}},
                                "CODIGOIMOVEL = :pImovel AND TIPOCONTRAPARTE = :pTipo AND SEQ = :pSeq",
                                {l[0], l[1], l[2]});

    const auto pendentes = consultar("SELECT SEQ, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO FROM "
                                     "AUDITORIACONTRAPARTELCDPR WHERE CODIGOIMOVEL" +
                                     emLista);
    for (const auto& l : pendentes->Linhas()) {
        const auto c = contratos.find({l[1].AsInt64(), l[2].IsNull() ? 0 : l[2].AsInt64()});
        if (c == contratos.end()) continue;
        fw::ExecutarSQLDireto(
            con,
            "UPDATE AUDITORIACONTRAPARTELCDPR SET CODIGOIMOVEL = :pNovo, SEQCONTRATOEXPLORACAO = "
            ":pContrato WHERE SEQ = :pSeq",
            {fw::Variant(novo), fw::Variant(c->second), l[0]});
    }

    for (const char* tabela :
         {"OPERACAOLCDPRRATEIO", "CONTRATOEXPLORACAODET", "CONTRATOEXPLORACAO", "EXPLORACAOMEDIANTECONTRATO",
          "IMOVELRURALESTAB", "IMOVELRURALPESSOAFISICA", "IMOVEL"})
        fw::ExecutarSQLDireto(con, fmt::format("DELETE FROM {} WHERE CODIGOIMOVEL{}", tabela, emLista),
                              lista.valores);
    transacao.Confirmar();
    return novo;
}

} // namespace vorn
