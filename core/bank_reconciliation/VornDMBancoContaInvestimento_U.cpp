#include "core/bank_reconciliation/VornDMBancoContaInvestimento_U.h"

#include "core/bank_reconciliation/CamposConciliacao.h"
#include "core/bank_reconciliation/MensagensConciliacao.h"
#include "framework/data/Dicionario.h"
#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

const fw::EntradaMenu kMenuAreaInvestimento{.categoria =
                                                "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira",
                                            .caption = "Vincular Contas Contábeis de Investimentos",
                                            .controlaDireito = false};

const fw::DeclaracaoTela kDeclDMBancoContaInvestimento{
    .tabela = "BANCOCONTAINVESTIMENTO",
    .caption = "Configuração Investimentos",
    .chave = "CODIGOCONTABANCARIA;CODIGOEMPRESA;TIPOINVESTIMENTO",
    .campos =
        {{.nome = "CODIGOCONTABANCARIA",
          .coluna = fw::ColunaDe(fw::TipoColuna::Bigint),
          .required = true,
          .visible = false},
         {.nome = "CODIGOEMPRESA", .required = true, .visible = false},
         fw::CampoDefinido("TIPOINVESTIMENTO",
                           {.caption = "Tipo de Investimento",
                            .tipo = fw::TipoCampo::Integer,
                            .required = true,
                            .padrao = fw::Variant(1),
                            // The codes the Open Finance investment lines carry, so that
                            // the statements join both on this column.
                            .listaValores = fw::GetDefinicao("TIPOINVESTIMENTO").listaValores}),
         {.nome = "NUMEROINVESTIMENTO",
          .coluna = fw::ColunaTexto(20),
          .caption = "Código/Número do Investimento"},
         {.nome = "DESCRICAO", .coluna = fw::ColunaTexto(50), .caption = "Descrição"},
         CampoContaConciliacao("CONTACTB", "Conta Contábil Investimentos",
                               "Informe o código da conta contábil conforme o plano de contas", true, false),
         {.nome = "DATASALDO", .dicionario = "DICDATA", .caption = "Data Saldo Inicial", .required = true},
         {.nome = "VALOR",
          .coluna = fw::ColunaDecimal(18, 2),
          .dicionario = "DICVALOR",
          .caption = "Saldo",
          .required = true}},
    .verificaSelecao = "CodigoEmpresa",
    // One investment account per bank account and type, whatever the company.
    .indicesBanco = {{.nome = "UX_BANCOCONTAINVESTIMENTO_TIPO",
                      .colunas = {"CODIGOCONTABANCARIA", "TIPOINVESTIMENTO"},
                      .unico = true}},
    .menus = {kMenuAreaInvestimento},
    .consulta = fw::ConsultaTela{.classe = "TVornDCBancoContaInvestimento",
                                 .menus = {fw::EntradaConsulta(kMenuAreaInvestimento)}},
};

const fw::DeclaracaoTela kDeclDMContaCtbInvestimento{
    .tabela = "CONTACTBINVESTIMENTO",
    .caption = "Relacionar Contas Contábeis de Investimentos",
    .chave = "CODIGOEMPRESA;CONTACTB;TIPOINVESTIMENTO;CODIGOHISTCTB;CONTACTBCPART",
    .campos = {CampoEmpresaConciliacao(),
               CampoContaConciliacao("CONTACTB", "Conta Contábil", "", true, false),
               fw::CampoDefinido("TIPOINVESTIMENTO",
                                 {.caption = "Tipo de Movimento de Investimento",
                                  .tipo = fw::TipoCampo::Smallint,
                                  .tamanho = 1,
                                  .required = true,
                                  .listaValores =
                                      "Aplicação=0;Resgate=1;IRRF=2;Rendimentos=3;Despesas e Taxas "
                                      "Diversas=4"}),
               {.nome = "CODIGOHISTCTB",
                .caption = "Histórico",
                .hint = "Informe o código do Histórico Contábil",
                .required = true},
               {.nome = "COMPLHIST", .coluna = fw::ColunaTexto(300), .caption = "Complemento"},
               CampoContaConciliacao("CONTACTBCPART", "Conta Contábil Contrapartida", "", true, false)},
    .verificaSelecao = "CodigoEmpresa",
    .indicesBanco = {{.nome = "UX_CONTACTBINVESTIMENTO_TIPO",
                      .colunas = {"CODIGOEMPRESA", "CONTACTB", "TIPOINVESTIMENTO"},
                      .unico = true}},
    .menus = {{.categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira\\10 Configurações",
               .caption = "Relacionamento Extrato/Lançamentos de Investimento",
               .ordem = 60}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCContaCtbInvestimento",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária",
                                      .caption = "Relacionamento Extrato/Lançamentos de Investimento"})}},
};

} // namespace

void TVornDMBancoContaInvestimento::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    ExigirContaBancaria(GetSessao().GetConexao(), ds.FieldByName("CODIGOCONTABANCARIA").Value(),
                        "CODIGOCONTABANCARIA");
    if (ds.State() != fw::EstadoDataSet::Insert) return;
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT 1 FROM BANCOCONTAINVESTIMENTO WHERE CODIGOCONTABANCARIA = :pConta AND TIPOINVESTIMENTO = "
        ":pTipo",
        {ds.FieldByName("CODIGOCONTABANCARIA").Value(), ds.FieldByName("TIPOINVESTIMENTO").Value()});
    if (rs->RecordCount() > 0)
        throw fw::EnField("TIPOINVESTIMENTO", std::string(msg::VornSInvestimentoVinculado));
}

void TVornDMContaCtbInvestimento::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    if (ds.State() != fw::EstadoDataSet::Insert) return;
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT 1 FROM CONTACTBINVESTIMENTO WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta AND "
        "TIPOINVESTIMENTO = :pTipo",
        {ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CONTACTB").Value(),
         ds.FieldByName("TIPOINVESTIMENTO").Value()});
    if (rs->RecordCount() > 0) throw fw::EnField("CONTACTB", std::string(msg::VornSCfgInvestimentoRepetida));
}

static const fw::RegistrarCadastro<TVornDMBancoContaInvestimento> regDMBancoContaInvestimento{
    "TVornDMBancoContaInvestimento", kDeclDMBancoContaInvestimento};
static const fw::RegistrarCadastro<TVornDMContaCtbInvestimento> regDMContaCtbInvestimento{
    "TVornDMContaCtbInvestimento", kDeclDMContaCtbInvestimento};

} // namespace vorn
