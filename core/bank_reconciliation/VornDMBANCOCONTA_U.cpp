#include "core/bank_reconciliation/VornDMBANCOCONTA_U.h"

#include "core/bank_reconciliation/CamposConciliacao.h"
#include "core/bank_reconciliation/MensagensConciliacao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TitularesContaBancaria.h"

#include <fmt/format.h>

namespace vorn {
namespace {

const fw::EntradaMenu kMenuDMBANCOCONTA{
    .categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira\\10 Configurações",
    .caption = "Vincular Contas Contábeis à Conta Bancária",
    .ordem = 30};

const fw::DeclaracaoTela kDeclDMBANCOCONTA{
    .tabela = "BANCOCONTA",
    .caption = "Vincular Contas Contábeis à Conta Bancária",
    .chave = "CODIGOCONTABANCARIA;CODIGOEMPRESA",
    .campos = {{.nome = "CODIGOCONTABANCARIA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Bigint),
                .caption = "Conta Bancária",
                .required = true},
               CampoEmpresaConciliacao(),
               {.nome = "CODIGOESTAB", .required = true},
               CampoContaConciliacao("CONTACTB", "Conta Contábil Bancária",
                                     "Informe o código da conta contábil conforme o plano de contas", true),
               CampoContaConciliacao(
                   "CONTACTBCARTAO", "Conta Contábil Cartão de Crédito",
                   "Importante: A configuração deste parâmetro é obrigatória para importar os "
                   "lançamentos de pagamentos detalhados do cartão de crédito por meio do Open "
                   "Finance.",
                   false, false)},
    .detalhes = {{.classe = "TVornDMBancoContaInvestimento",
                  .camposLigacao = "CODIGOCONTABANCARIA;CODIGOEMPRESA"},
                 {.classe = "TVornDMBANCOCONTASALDO", .camposLigacao = "CODIGOCONTABANCARIA"}},
    .verificaSelecao = "CodigoEmpresa",
    // A bank account belongs to one company; an accounting account stands for one bank account of it.
    .indicesBanco =
        {{.nome = "UX_BANCOCONTA_CONTABANCARIA", .colunas = {"CODIGOCONTABANCARIA"}, .unico = true},
         {.nome = "UX_BANCOCONTA_CONTACTB", .colunas = {"CODIGOEMPRESA", "CONTACTB"}, .unico = true}},
    .menus = {kMenuDMBANCOCONTA},
    .consulta = fw::ConsultaTela{.classe = "TVornDCBANCOCONTA",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "02 Movimentos\\20 Conciliação Bancária",
                                      .caption = "Vincular Contas Contábeis à Conta Bancária"})}},
};

const fw::DeclaracaoTela kDeclDMBANCOCONTASALDO{
    .tabela = "BANCOCONTASALDO",
    .caption = "Implantação de Saldo Bancário",
    .chave = "CODIGOCONTABANCARIA",
    .campos = {{.nome = "CODIGOCONTABANCARIA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Bigint),
                .required = true,
                .visible = false},
               {.nome = "DATASALDO", .dicionario = "DICDATA", .caption = "Data Saldo", .required = true},
               {.nome = "VALOR",
                .coluna = fw::ColunaDecimal(18, 2),
                .dicionario = "DICVALOR",
                .caption = "Saldo Inicial",
                .hint = "Informe o valor",
                .required = true}},
    .menus = {{.categoria = "02 Movimentos\\20 Conciliação Bancária",
               .caption = "Implantação de Saldo Bancário",
               .acaoPai = "actTVornDMBANCOCONTA"}},
};

} // namespace

void TVornDMBANCOCONTA::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    auto& con = GetSessao().GetConexao();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    ExigirContaBancaria(con, ds.FieldByName("CODIGOCONTABANCARIA").Value(), "CODIGOCONTABANCARIA");
    ExigirEstabelecimento(GetSessao(), empresa, ds.FieldByName("CODIGOESTAB").Value(), "CODIGOESTAB");
    const auto outra = con.ExecuteQuery("SELECT CODIGOEMPRESA FROM BANCOCONTA WHERE CODIGOCONTABANCARIA = "
                                        ":pConta AND CODIGOEMPRESA <> :pEmpresa",
                                        {ds.FieldByName("CODIGOCONTABANCARIA").Value(), empresa});
    if (outra->RecordCount() > 0)
        throw fw::EnField("CODIGOCONTABANCARIA", fmt::format(fmt::runtime(msg::VornSContaBancariaVinculada),
                                                             outra->Valor(0, 0).AsString()));
    if (TipoContaConciliacao(GetSessao(), empresa, ds.FieldByName("CONTACTB").Value()) == 1)
        throw fw::EnField("CONTACTB", std::string(msg::VornSContaBancoSintetica));
    const auto repetida = con.ExecuteQuery(
        "SELECT CODIGOCONTABANCARIA FROM BANCOCONTA WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = "
        ":pContaCtb AND "
        "CODIGOCONTABANCARIA <> :pConta",
        {empresa, ds.FieldByName("CONTACTB").Value(), ds.FieldByName("CODIGOCONTABANCARIA").Value()});
    if (repetida->RecordCount() > 0)
        throw fw::EnField("CONTACTB", fmt::format(fmt::runtime(msg::VornSContaCtbBancoRepetida),
                                                  repetida->Valor(0, 0).AsString(), empresa.AsString()));
}

void TVornDMBANCOCONTASALDO::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    for (const auto evento :
         {fw::Evento::AfterOpen, fw::Evento::AfterPost, fw::Evento::AfterDelete, fw::Evento::AfterScroll})
        fw::DepoisDoEvento(ds, evento, [this] { AtualizarAcoes(); });
}

void TVornDMBANCOCONTASALDO::AtualizarAcoes() {
    HabilitaDesabilitaActions({fw::AcaoDataSet{0}}, CDS().IsEmpty());
}

// Only the balances of the bank accounts the user reaches.
void TVornDMBANCOCONTASALDO::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                            const std::vector<fw::Variant>& valores) {
    auto todos = valores;
    const auto conta = fmt::format("{}.CODIGOCONTABANCARIA", fw::AliasDaTela(Declaracao()));
    TnDMClientDataSet::FetchRegistros(fw::FiltroContasBancariasDoUsuario(GetSessao(), filtro, conta, todos),
                                      ordem, todos);
}

// The balance belongs to the companies that hold the bank account: the user must reach the account.
void TVornDMBANCOCONTASALDO::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto conta = ds.FieldByName("CODIGOCONTABANCARIA").Value();
    fw::ExigirContaBancariaDoUsuario(GetSessao(), conta);
    if (ds.State() == fw::EstadoDataSet::Insert) {
        const auto existe = GetSessao().GetConexao().ExecuteQuery(
            "SELECT 1 FROM BANCOCONTASALDO WHERE CODIGOCONTABANCARIA = :pConta", {conta});
        if (existe->RecordCount() > 0)
            throw fw::EnField("CODIGOCONTABANCARIA", std::string(msg::VornSSaldoBancoUnico));
    }
}

static const fw::RegistrarCadastro<TVornDMBANCOCONTA> regDMBANCOCONTA{"TVornDMBANCOCONTA", kDeclDMBANCOCONTA};
static const fw::RegistrarCadastro<TVornDMBANCOCONTASALDO> regDMBANCOCONTASALDO{"TVornDMBANCOCONTASALDO",
                                                                                kDeclDMBANCOCONTASALDO};
// The reconciliation's link names a company that holds the bank account too.
static const fw::RegistrarTitularesContaBancaria titularesDMBANCOCONTA{"BANCOCONTA"};

} // namespace vorn
