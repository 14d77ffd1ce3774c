// The demonstration's SPED options, typed through the option registers as on their screens, from the first
// day of the entries' year: the industrial company (3), taxed on real profit, keeps its books decentralized,
// each establishment its general journal, with a quarterly FCONT option; the retailer (company 4), whose ECD
// files the import screens read, keeps them centralized, says its chart changed (its previous chart is kept
// for the I157), and has a yearly FCONT option. The retailer's last month of entries is left without
// transaction numbers, for the automatic numbering; the rest of their year's entries are numbered by it.

#include "entries/journal/EscritorLctoCtb.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/session/Usuario.h"

#include <fmt/format.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

constexpr int kEmpresaSemTransacaoOpcaoSped = 4;

struct OpcaoSpedDemo {
    int empresa;
    // 1 centralized, 2 decentralized: one detail row per establishment.
    int tipoEscrituracao;
    std::vector<int> estabs;
    const char* houveMudancaPlano;
    // 1 yearly, 2 quarterly.
    int periodoFCONT;
};

const OpcaoSpedDemo kOpcoesSpedDemo[] = {
    {3, 2, {1, 2}, "0", 2},
    {4, 1, {1}, "1", 1},
};

using CamposDemoOpcaoSped = std::initializer_list<std::pair<const char*, fw::Variant>>;

void DefinirCampos(fw::TnClientDataSet& ds, CamposDemoOpcaoSped campos) {
    for (const auto& [campo, valor] : campos)
        ds.FieldByName(campo).SetValue(valor);
}

bool TemOpcao(fw::Conexao& con, const char* tabela, int empresa) {
    return fw::TnDMSQLDataSet(con).PegarTemRegistro(tabela, "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa",
                                                    {fw::Variant(empresa)});
}

// The option and its establishments' rows, each keeping its general journal book.
void DigitarOpcaoSped(const OpcaoSpedDemo& o, fw::Data inicio, fw::Data fim) {
    auto modulo = fw::CriarDMNovo("TVornDMOpcaoSpedCtb");
    auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
    tela.Abrir();
    auto& opcao = tela.CDS();
    opcao.Append();
    DefinirCampos(opcao, {{"CODIGOEMPRESA", fw::Variant(o.empresa)},
                          {"DATAOPCAO", fw::Variant(inicio)},
                          {"TIPOESCRITURACAO", fw::Variant(o.tipoEscrituracao)}});
    opcao.Post();
    auto& detalhe = tela.Detalhes().front()->CDS();
    for (const int estab : o.estabs) {
        detalhe.Append();
        DefinirCampos(detalhe, {{"CODIGOESTAB", fw::Variant(estab)},
                                {"FORMAESCRITURACAO", fw::Variant("G")},
                                {"DATAINIGER", fw::Variant(inicio)},
                                {"DATAFIMGER", fw::Variant(fim)},
                                {"HOUVEMUDANCAPLANOCONTA", fw::Variant(o.houveMudancaPlano)},
                                {"UTILIZARELPLANOREF", fw::Variant("0")},
                                {"NUMORDESCRITDIAGER", fw::Variant(inicio.Ano() - 2018)},
                                {"NATURESCRITDIAGER", fw::Variant("Diário Geral")}});
        detalhe.Post();
    }
    tela.Salvar();
}

// The FCONT option of the year, taxed on real profit in every quarter it covers.
void DigitarOpcaoFCONT(const OpcaoSpedDemo& o, fw::Data inicio) {
    auto modulo = fw::CriarDMNovo("TVornDMOpcaoFCONT");
    auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
    tela.Abrir();
    auto& ds = tela.CDS();
    ds.Append();
    DefinirCampos(ds, {{"CODIGOEMPRESA", fw::Variant(o.empresa)},
                       {"DATAOPCAO", fw::Variant(inicio)},
                       {"CONTADORRESPFCONT", fw::Variant(1)},
                       {"SOCIORESPFCONT", fw::Variant(1)},
                       {"PERIODOFCONT", fw::Variant(o.periodoFCONT)},
                       {"INDSITESPECIAL", fw::Variant(5)},
                       {"INDINICIOPERIODO", fw::Variant(0)},
                       {"CODIGOPLANOREFER", fw::Variant(1)}});
    const int trimestres = o.periodoFCONT == 2 ? 4 : 1;
    for (int t = 1; t <= trimestres; ++t)
        ds.FieldByName(fmt::format("FORMATRIBUTTRIM{}", t)).SetValue(fw::Variant(1));
    ds.Post();
    tela.Salvar();
}

// The entries of the period without a transaction number numbered by the automatic numbering.
void NumerarTransacoes(int empresa, fw::Data inicio, fw::Data fim, std::ostream& saida) {
    if (fim < inicio) return;
    auto modulo = fw::CriarDMNovo("TVornDPGerarTransCtbAuto");
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*modulo);
    processo.AplicarTextos({{"pCodigoEmpresa", std::to_string(empresa)},
                            {"pDataInicial", inicio.ToString()},
                            {"pDataFinal", fim.ToString()}});
    processo.Executar();
    const auto& mensagens = processo.GetMsgTreeLista();
    if (mensagens.TemErro()) throw fw::ENError("Opções do SPED da demonstração:\n" + mensagens.ParaTexto());
    saida << fmt::format("  empresa {}: transações numeradas de {} a {}\n", empresa, inicio.ToString(),
                         fim.ToString());
}

// The retailer's entries numbered up to its last month, which waits for the numbering.
void DeixarUltimoMesSemTransacao(fw::Sessao& sessao, fw::Data inicio, std::ostream& saida) {
    auto& con = sessao.GetConexao();
    const fw::Variant empresa(kEmpresaSemTransacaoOpcaoSped);
    const auto ultimo =
        fw::ExecutarSQL(con, "SELECT MAX(DATALCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = :e", {empresa});
    if (ultimo->Valor(0, 0).IsNull()) return;
    const auto mes = ultimo->Valor(0, 0).AsData().PrimeiroDiaMes();
    NumerarTransacoes(kEmpresaSemTransacaoOpcaoSped, inicio, mes.AddDias(-1), saida);
    const auto limpos = TnEscritorLctoCtb(sessao).Alterar(
        OperacaoLctoCtb::NumeroTransacao,
        {.empresa = kEmpresaSemTransacaoOpcaoSped,
         .condicao = "LCTOCTB.DATALCTOCTB BETWEEN :pInicio AND :pFim",
         .valores = {{"pInicio", fw::Variant(mes)}, {"pFim", fw::Variant(mes.UltimoDiaMes())}}},
        {{"TRANSCTB", "NULL"}});
    saida << fmt::format("  {} lançamentos de {:02}/{} sem transação\n", limpos, mes.Mes(), mes.Ano());
}

// A company that already has its options keeps them as they are.
void PreencherDemoOpcaoSped(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 1, .nome = "admin", .administrador = true};
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    // The numbering asks once per run: the industrial company's and the retailer's.
    for (int i = 0; i < 2; ++i)
        dialogos->Responder("GerarTransCtbAutoConfirma", 0);
    sessao.SetDialogos(std::move(dialogos));
    std::optional<fw::Data> inicioSemTransacao;
    for (const auto& o : kOpcoesSpedDemo) {
        const fw::Variant empresa(o.empresa);
        if (fw::ExecutarSQL(con, "SELECT COUNT(*) FROM ESTAB WHERE CODIGOEMPRESA = :e", {empresa})
                ->Valor(0, 0)
                .AsInt64() < static_cast<std::int64_t>(o.estabs.size()))
            continue;
        const auto ultimo =
            fw::ExecutarSQL(con, "SELECT MAX(DATALCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = :e", {empresa});
        const int ano =
            ultimo->Valor(0, 0).IsNull() ? fw::Data::Hoje().Ano() : ultimo->Valor(0, 0).AsData().Ano();
        const fw::Data inicio(ano, 1, 1);
        sessao.Selecao().SetParam("CodigoEmpresa", empresa);
        sessao.Selecao().SetParam("CodigoEstab", fw::Variant(o.estabs.front()));
        if (!TemOpcao(con, "OPCAOSPEDCTB", o.empresa)) DigitarOpcaoSped(o, inicio, fw::Data(ano, 12, 31));
        if (!TemOpcao(con, "OPCAOFCONT", o.empresa)) DigitarOpcaoFCONT(o, inicio);
        saida << fmt::format("  empresa {}: opção do SPED de {} ({}) e do FCONT ({})\n", o.empresa,
                             inicio.ToString(), o.tipoEscrituracao == 1 ? "centralizada" : "descentralizada",
                             o.periodoFCONT == 1 ? "anual" : "trimestral");
        // Entries posted before the option (the year's closing among them) take their numbers now.
        if (o.empresa == kEmpresaSemTransacaoOpcaoSped)
            inicioSemTransacao = inicio;
        else
            NumerarTransacoes(o.empresa, inicio, fw::Data(ano, 12, 31), saida);
    }
    if (inicioSemTransacao) DeixarUltimoMesSemTransacao(sessao, *inicioSemTransacao, saida);
}

} // namespace

static const fw::RegistrarDemo demoOpcaoSped{"Opções do SPED e FCONT", 950, &PreencherDemoOpcaoSped};

} // namespace vorn
