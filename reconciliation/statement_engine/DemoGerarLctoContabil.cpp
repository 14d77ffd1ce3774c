// The demonstration's entries made from statement lines: on each demo bank account, two months after its
// opening balance, description relations for bank fees (to "Despesas Bancárias", with the document) and for
// transfers between the company's accounts (to "Banco Itaú S.A."), and a month of lines: the two transfers
// already turned into entries and reconciled by entry generation, the two fees left open for the user to
// generate from the conference. Relations and lines go through their registers and the entries through entry
// generation, so the data passes the rules typed data does.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoFactory.h"

#include <fmt/format.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vorn::demo {
namespace {

using fw::Variant;

struct LinhaDemoGerarLcto {
    int dia;
    int natureza;
    const char* valor;
    const char* descricao;
    const char* documento;
    // Turned into its entry by the demonstration; the others wait for the user.
    bool gerar;
};

const std::vector<LinhaDemoGerarLcto> kLinhasDemoGerarLcto{
    {2, 1, "5000.00", "TRANSF ENTRE CONTAS ITAU", "TRF201", true},
    {4, -1, "39.90", "TARIFA MANUTENCAO CONTA", "TAR204", false},
    {12, -1, "10.50", "TARIFA TED", "TAR212", false},
    {15, -1, "1500.00", "TRANSF ENTRE CONTAS ITAU", "TRF215", true},
};

void GravarDemoGerarLcto(const char* classe, const std::vector<std::pair<const char*, Variant>>& campos) {
    auto dono = fw::CriarDMNovo(classe);
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    dm.CDS().Append();
    for (const auto& [nome, valor] : campos)
        dm.CDS().FieldByName(nome).SetValue(valor);
    dm.CDS().Post();
    dm.Salvar();
}

void RelacaoDemoGerarLcto(fw::Conexao& con, int empresa, std::int64_t banco, const char* descricao,
                          std::int64_t contrapartida, const char* info) {
    if (fw::ExecutarSQL(con,
                        "SELECT 1 FROM RELACAOEXTRATOLCTO WHERE CODIGOEMPRESA = :e AND CONTACTB = :c AND "
                        "DESCRICAOBANCARIA = :d",
                        {Variant(empresa), Variant(banco), Variant(descricao)})
            ->RecordCount() > 0)
        return;
    GravarDemoGerarLcto("TVornDMRELACAOEXTRATOLCTO", {{"CODIGOEMPRESA", Variant(empresa)},
                                                      {"CONTACTB", Variant(banco)},
                                                      {"CODIGOHISTCTB", Variant(1)},
                                                      {"DESCRICAOBANCARIA", Variant(descricao)},
                                                      {"DIGEXIBEINFO", Variant(info)},
                                                      {"AVALIARDESCR", Variant(2)},
                                                      {"CONTACTBCPART", Variant(contrapartida)}});
}

struct ContaBancariaDemoGerarLcto {
    int empresa;
    int estab;
    std::int64_t banco;
    fw::Data mes;
};

void PreencherContaDemoGerarLcto(fw::Sessao& sessao, const ContaBancariaDemoGerarLcto& c,
                                 std::int64_t despesas, std::int64_t transferencias) {
    auto& con = sessao.GetConexao();
    sessao.Selecao().SetParam("CodigoEmpresa", c.empresa);
    sessao.Selecao().SetParam("CodigoEstab", c.estab);
    RelacaoDemoGerarLcto(con, c.empresa, c.banco, "TARIFA", despesas, "1");
    RelacaoDemoGerarLcto(con, c.empresa, c.banco, "TRANSF ENTRE CONTAS", transferencias, "");
    std::vector<TRecLctoExtrato> gerar;
    for (const auto& l : kLinhasDemoGerarLcto) {
        const auto data = c.mes.AddDias(l.dia - 1);
        const auto valor = fw::Decimal::Parse(l.valor);
        GravarDemoGerarLcto("TVornDMConcBancLcto", {{"CODIGOEMPRESA", Variant(c.empresa)},
                                                    {"CODIGOESTAB", Variant(c.estab)},
                                                    {"CONTACTB", Variant(c.banco)},
                                                    {"DATALCTOBANC", Variant(data)},
                                                    {"NATURLCTO", Variant(l.natureza)},
                                                    {"VALORLCTO", Variant(valor)},
                                                    {"NUMERODCTO", Variant(l.documento)},
                                                    {"DESCRBANCO", Variant(l.descricao)}});
        if (!l.gerar) continue;
        const auto seq =
            fw::ExecutarSQL(con,
                            "SELECT MAX(SEQLCTOBANC) FROM CONCBANCLCTO WHERE CODIGOEMPRESA = :e AND "
                            "CODIGOESTAB = :f AND CONTACTB = :c AND DATALCTOBANC = :d",
                            {Variant(c.empresa), Variant(c.estab), Variant(c.banco), Variant(data)});
        gerar.push_back({.CodigoEmpresa = c.empresa,
                         .CodigoEstab = c.estab,
                         .Valor = l.natureza == -1 ? -valor : valor,
                         .Documento = l.documento,
                         .DescricaoBancaria = l.descricao,
                         .ContaCtb = c.banco,
                         .DataLctoBanc = data,
                         .SeqLctoBanc = seq->Valor(0, 0).AsInt64()});
    }
    ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario)
        .GerarLctoContabil(sessao)
        .LstLctoExtrato(gerar)
        .ValidarRelacionamento(true)
        .Executar();
}

void PreencherDemoGerarLctoContabil(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    if (fw::ExecutarSQL(con, "SELECT 1 FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1")->RecordCount() == 0)
        return;
    // The demo bank accounts with an opening balance whose month of generated entries is not there yet.
    const auto contas =
        fw::ExecutarSQL(con,
                        "SELECT B.CODIGOEMPRESA, B.CODIGOESTAB, B.CONTACTB, S.DATASALDO FROM "
                        "BANCOCONTA B JOIN BANCOCONTASALDO S ON S.CODIGOCONTABANCARIA = "
                        "B.CODIGOCONTABANCARIA WHERE NOT EXISTS (SELECT 1 FROM CONCBANCLCTO L "
                        "WHERE L.CODIGOEMPRESA = B.CODIGOEMPRESA AND L.CONTACTB = B.CONTACTB "
                        "AND L.NUMERODCTO = :doc) ORDER BY B.CODIGOEMPRESA",
                        {Variant(kLinhasDemoGerarLcto.front().documento)});
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo"};
    int feitas = 0;
    fw::Transacao transacao(con);
    for (std::size_t i = 0; i < contas->RecordCount(); ++i) {
        const int empresa = contas->Valor(i, 0).AsInt();
        const auto despesas = fw::demo::ContaAnaliticaDemo(con, empresa, "Despesas Bancárias");
        const auto transferencias = fw::demo::ContaAnaliticaDemo(con, empresa, "Banco Itaú S.A.");
        if (!despesas || !transferencias) continue;
        const ContaBancariaDemoGerarLcto c{empresa, contas->Valor(i, 1).AsInt(),
                                           contas->Valor(i, 2).AsInt64(),
                                           contas->Valor(i, 3).AsData().IncMonth(2).PrimeiroDiaMes()};
        PreencherContaDemoGerarLcto(sessao, c, *despesas, *transferencias);
        ++feitas;
    }
    transacao.Confirmar();
    saida << fmt::format("  lançamentos gerados de extratos em {} contas bancárias\n", feitas);
}

} // namespace

static const fw::RegistrarDemo demoGerarLctoContabil{"Lançamentos gerados de extratos", 325,
                                                     &PreencherDemoGerarLctoContabil};

} // namespace vorn::demo
