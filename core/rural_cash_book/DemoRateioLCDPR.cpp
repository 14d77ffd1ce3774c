// The demonstration's apportioned month: the farm's entries of last month split by their cash-book operation
// (milk sales over the farm and the partnership property, purchases over the farm), each share a detail
// entry with its Q100 record and relation row in the producer's books; and two NF-e files of supplies in the
// data folder ("NFe"), ready for "Importação NF-e". A database whose month is already apportioned keeps it.

#include "core/rural_cash_book/GravacaoRateioLCDPR.h"
#include "core/rural_cash_book/VornRateioLancamento_U.h"
#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vorn::demo {
namespace {

// Company and establishment that own the entries to be split. The same pair picks the ESTAB row
// addressed by the invoices and fills contract shares that have no company yet.
constexpr int kEmpresaRateioDemo = 2;
constexpr int kEstabRateioDemo = 3;

// Builds one invoice text by plain concatenation, without escaping, so the arguments must already
// be fit for XML. destinatario comes as a finished CPF or CNPJ element, while the others are bare
// text. valor serves as both product total and invoice total, as there is one item and no tax.
std::string NotaDemoRateio(const std::string& chave, const std::string& numero, const std::string& data,
                           const std::string& destinatario, const std::string& produto,
                           const std::string& valor) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><nfeProc versao="4.00" xmlns="http://www.portalfiscal.inf.br/nfe">)"
           R"(<NFe><infNFe versao="4.00" Id="NFe)" +
           chave +
           R"("><ide><cUF>35</cUF><natOp>Venda de mercadoria</natOp><mod>55</mod><serie>1</serie><nNF>)" +
           numero + "</nNF><dhEmi>" + data +
           "T09:30:00-03:00</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>07526557000100</CNPJ>"
           "<xNome>Cooperativa Agroindustrial Ribeirão</xNome><enderEmit><xLgr>Avenida "
           "Brasil</xLgr><nro>1500</nro>"
           "<xBairro>Distrito Industrial</xBairro><cMun>3543402</cMun><xMun>Ribeirão Preto</xMun><UF>SP</UF>"
           "<CEP>14075000</CEP><cPais>1058</cPais><xPais>Brasil</xPais></enderEmit><IE>582123456110</IE></"
           "emit>"
           "<dest>" +
           destinatario +
           "<xNome>Fazenda Santa Clara</xNome><enderDest><xLgr>Rodovia Anhanguera, km 312</xLgr><nro>0</nro>"
           "<UF>SP</UF></enderDest></dest><det nItem=\"1\"><prod><cProd>1</cProd><xProd>" +
           produto + "</xProd></prod></det><total><ICMSTot><vProd>" + valor + "</vProd><vNF>" + valor +
           "</vNF></ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"/></nfeProc>";
}

// Writes both invoice files, replacing any of the same name, with the establishment's own document
// as addressee.
void NotasDemoRateio(fw::Conexao& con, const std::filesystem::path& pasta, const fw::Data& dia) {
    const auto estab =
        con.ExecuteQuery("SELECT INSCRFEDERAL, CPFRESPCNO FROM ESTAB WHERE CODIGOEMPRESA = :e AND "
                         "CODIGOESTAB = :s",
                         {fw::Variant(kEmpresaRateioDemo), fw::Variant(kEstabRateioDemo)});
    std::string documento;
    // The second column is looked at only when the first gave no digit, and a missing ESTAB row
    // ends the loop before any value is read. Punctuation is dropped, so 123.456.789-09 becomes
    // 12345678909.
    for (std::size_t c = 0; c < 2 && estab->RecordCount() > 0; ++c)
        if (documento.empty() && !estab->Valor(0, c).IsNull())
            for (const char ch : estab->Valor(0, c).AsString())
                if (ch >= '0' && ch <= '9') documento += ch;
    // Eleven digits make a CPF and any other length goes out as a CNPJ. With no digits at all a
    // fixed number stands in, so the element is never empty.
    const auto destinatario = documento.size() == 11
                                  ? "<CPF>" + documento + "</CPF>"
                                  : "<CNPJ>" + (documento.empty() ? "11222333000181" : documento) + "</CNPJ>";
    std::filesystem::create_directories(pasta);
    const auto data = dia.ToISO();
    // The access key has 44 digits: the state code 35, year and month cut from the ISO date, then
    // 38 fixed digits. For 2024-03-20 it begins 352403. The fixed part repeats the invoice number
    // 45671, so the number argument and the key must change together.
    std::ofstream(pasta / "nfe_racao.xml", std::ios::binary) << NotaDemoRateio(
        "35" + data.substr(2, 2) + data.substr(5, 2) + "07526557000100550010000456711000456710", "45671",
        data, destinatario, "Ração para gado leiteiro 40 kg", "3840.00");
    std::ofstream(pasta / "nfe_sal_mineral.xml", std::ios::binary) << NotaDemoRateio(
        "35" + data.substr(2, 2) + data.substr(5, 2) + "07526557000100550010000456721000456725", "45672",
        data, destinatario, "Sal mineral 25 kg", "1276.50");
}

// Fills in two stages with their own conditions: the invoice files need only apportionment rules,
// while the split also needs a database without relation rows.
void PreencherDemoRateioLCDPR(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    fw::TnDMSQLDataSet sql(con);
    // Without apportionment rules there is nothing to split by, and the invoice files are not
    // written either.
    if (!sql.PegarTemRegistro("OPERACAOLCDPRRATEIO", "CODIGOOPERACAOLCDPR")) return;
    const auto hoje = fw::Data::Hoje();
    // First day of last month, with January falling back to the year before: in January 2025 it is
    // 2024-12-01, in March 2025 it is 2025-02-01.
    const fw::Data inicio(hoje.Mes() == 1 ? hoje.Ano() - 1 : hoje.Ano(),
                          hoje.Mes() == 1 ? 12 : hoje.Mes() - 1, 1);
    // Stands before the next check, so the files are renewed with last month's date even when the
    // entries were split long ago. Day 20 exists in every month.
    NotasDemoRateio(con, opcoes.pastaDados / "NFe", fw::Data(inicio.Ano(), inicio.Mes(), 20));
    // Each stored share leaves a relation row, so one row is enough to show that the split was
    // done. The source entries get no Q100 record here, so the query below would pick them up
    // again on a second run.
    if (sql.PegarTemRegistro("LCTOCTBRELACLCDPR", "CODIGOEMPRESA")) return;
    // The partners keep their share in the producer's own books.
    fw::ExecutarSQLDireto(
        con,
        "UPDATE CONTRATOEXPLORACAODET SET CODIGOEMPRESA = :e, CODIGOESTAB = :s WHERE CODIGOEMPRESA "
        "IS NULL",
        {fw::Variant(kEmpresaRateioDemo), fw::Variant(kEstabRateioDemo)});
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo"};
    // Last month's farm entries still without Q100 record: receipts are milk sales (operation 1), payments
    // purchases (operation 2).
    const auto lctos = fw::ExecutarSQL(
        con,
        "SELECT L.CHAVELCTOCTB, L.DATALCTOCTB, L.VALORLCTOCTB, L.CODIGOHISTCTB, L.COMPLHIST, "
        "CASE WHEN L.CONTACTBDEB = R.CONTACTBDEB THEN 1 ELSE 2 END FROM LCTOCTB L JOIN "
        "RELACCONTAOPERACAOLCDPR R ON "
        "R.CODIGOEMPRESA = L.CODIGOEMPRESA AND R.CODIGOOPERACAOLCDPR = 1 WHERE L.CODIGOEMPRESA = :e AND "
        "L.CODIGOESTAB = :s AND L.DATALCTOCTB >= :d AND NOT EXISTS (SELECT 1 FROM LCTOCTBQ100 Q WHERE "
        "Q.CODIGOEMPRESA = L.CODIGOEMPRESA AND Q.CHAVELCTOCTB = L.CHAVELCTOCTB) ORDER BY L.CHAVELCTOCTB",
        {fw::Variant(kEmpresaRateioDemo), fw::Variant(kEstabRateioDemo), fw::Variant(inicio)});
    TVornRateioLancamento motor(con);
    // Columns are read by position, so this must follow the SELECT: l[5] is the operation from the
    // CASE expression. A null history becomes 0 and turns back into null when the group is built.
    for (const auto& l : lctos->Linhas())
        motor.LstLctoCtbParam().push_back({.CodigoEmpresa = kEmpresaRateioDemo,
                                           .CodigoEstab = kEstabRateioDemo,
                                           .Sequencia = l[0].AsInt64(),
                                           .Data = l[1].AsData(),
                                           .Operacao = l[5].AsInt(),
                                           .Valor = l[2].AsDecimal(),
                                           .CodigoHistorico = l[3].IsNull() ? 0 : l[3].AsInt(),
                                           .ComplementoHistorico = l[4].IsNull() ? "" : l[4].AsString()});
    motor.ProcessarLancamento();
    int gravados = 0;
    // Gravar opens only savepoints, so the commit after the loop is what keeps the month; an
    // exception from a group leaves before it. Being declared first, the transaction also outlives
    // the writer.
    fw::Transacao transacao(con);
    GravacaoRateioLCDPR gravacao(sessao, "DemoRateioLCDPR");
    for (const auto& lcto : motor.LstLancamento()) {
        // Indice is the position in the parameter list, which leads from a result back to its
        // source entry.
        const auto& p = motor.LstLctoCtbParam()[lcto.Indice];
        // No principal is set: the source entry already exists, and its key is what the relation
        // rows will point to.
        GrupoLctoLCDPR grupo{.empresa = p.CodigoEmpresa,
                             .estab = p.CodigoEstab,
                             .chave = p.Sequencia,
                             .data = p.Data,
                             .historico = p.CodigoHistorico ? fw::Variant(p.CodigoHistorico) : fw::Variant(),
                             .complemento = p.ComplementoHistorico,
                             .operacao = p.Operacao};
        for (const auto& op : lcto.LstRateioOperacao)
            for (const auto& e : op.LstRateioExploracao) {
                // Shares without a positive value, without a company and establishment to book
                // them in, or without a resource origin are passed over; the other shares of the
                // same entry still go.
                if (e.Valor <= fw::Decimal() || e.CodigoEmpresa == 0 || e.CodigoEstab == 0 ||
                    e.OrigemRecurso.empty())
                    continue;
                // The company and key of the Q100 record are left out, since the key is drawn only
                // when the share is written; InserirLigacoes fills both.
                grupo.detalhes.push_back(
                    {.empresa = e.CodigoEmpresa,
                     .estab = e.CodigoEstab,
                     .contaDebito = e.ContaDebito,
                     .contaCredito = e.ContaCredito,
                     .valor = e.Valor,
                     .origem = "CB",
                     .q100 = TRecDadosLctoCtbQ100{.CodigoImovel = op.CodigoImovel,
                                                  .OrigemRecurso = e.OrigemRecurso,
                                                  .CodigoContaBancaria = e.ContaBancaria,
                                                  .TipoDocumento = op.TipoDocumento,
                                                  .TipoLancamento = op.TipoLancamentoLCDPR,
                                                  .CodigoPessoa = e.CodigoPessoa}});
            }
        if (grupo.detalhes.empty()) continue;
        gravacao.Gravar(grupo);
        ++gravados;
    }
    transacao.Confirmar();
    // The count is of source entries with at least one share written, not of the shares.
    saida << fmt::format("  {} lançamentos do produtor rural rateados e 2 NF-e em {}\n", gravados,
                         (opcoes.pastaDados / "NFe").string());
}

} // namespace

// After the rural producer's registers and their month of entries.
static const fw::RegistrarDemo demoRateioLCDPR{"Rateio de lançamentos do produtor rural", 227,
                                               &PreencherDemoRateioLCDPR};

} // namespace vorn::demo
