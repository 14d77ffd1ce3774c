/*
 * Declares two registers used by reconciliation and holds the rules of the first. CONCBANCDEFCOMPL
 * ties a bank description to a history, a history complement and counterpart accounts, and its
 * posts pass through TVornDMConcBancDefCompl::ValidarDado, which looks up the type of each account
 * and checks the brackets of the complement. CFGCONCILHISTCOMPL, the customer and supplier
 * histories, is registered without a class of its own and depends on its declaration alone. The
 * bracket check is a free function that needs no dataset or session.
 */
#include "core/bank_reconciliation/VornDMConcBancDefCompl_U.h"

#include "core/bank_reconciliation/CamposConciliacao.h"
#include "core/bank_reconciliation/MensagensConciliacao.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

// DESCRBANCO is part of the key, so one history, company and account can carry several
// descriptions but not the same one twice. AVALIARDESCR defaults to 1, so a new row asks for an
// exact description unless the user picks 2. The counterpart accounts are separate for debit and
// credit, and ValidarDado checks both.
const fw::DeclaracaoTela kDeclDMConcBancDefCompl{
    .tabela = "CONCBANCDEFCOMPL",
    .caption = "Descrições Bancárias para Conciliação",
    .chave = "CODIGOHISTCTB;CODIGOEMPRESA;CONTACTB;DESCRBANCO",
    .campos = {CampoEmpresaConciliacao(),
               CampoContaConciliacao("CONTACTB", "Conta Contábil", "", true),
               {.nome = "CODIGOHISTCTB",
                .dicionario = "CODIGOHISTCTBATIVO",
                .caption = "Histórico",
                .hint = "Informe o código do histórico contábil",
                .required = true},
               {.nome = "DESCRBANCO",
                .coluna = fw::ColunaTexto(70),
                .caption = "Descrição Bancária",
                .hint = "Informe a descrição bancária para localizar o Lançamento Contábil",
                .required = true},
               fw::CampoDefinido("AVALIARDESCR", {.caption = "Avaliar Descrição",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .tamanho = 1,
                                                  .required = true,
                                                  .padrao = fw::Variant(1),
                                                  .listaValores = "Exata=1;Parcial=2"}),
               {.nome = "CFGCOMPLHISTCTB",
                .coluna = fw::ColunaTexto(300),
                .caption = "Configuração Complemento Histórico",
                .naConsulta = false},
               CampoContaConciliacao("CONTACTBCPARTDEB", "Conta Contábil Contrapartida - Débito",
                                     "Informe o código da conta contábil conforme o plano de contas para "
                                     "contrapartida de débito",
                                     false),
               CampoContaConciliacao("CONTACTBCPARTCRED", "Conta Contábil Contrapartida - Crédito",
                                     "Informe o código da conta contábil conforme o plano de contas para "
                                     "contrapartida de crédito",
                                     false)},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOHISTCTB;CODIGOEMPRESA;CONTACTB;DESCRBANCO",
    .menus = {{.categoria = "10 Cadastros\\90 Conciliação Bancária",
               .caption = "Descrições Bancárias para Conciliação",
               .ordem = 20,
               .acaoPai = "actTVornDMConcBancDef"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCConcBancDefCompl",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\07 Conciliação Bancária\\00 Consultas",
                                      .caption = "Descrições Bancárias para Conciliação"})},
                                 .indices = {{.nome = "CONTACTB", .campos = "CONTACTB"},
                                             {.nome = "DESCRBANCO", .campos = "DESCRBANCO"}}},
};

// Customer and supplier histories whose text carries the document number, and at which variable.
const fw::DeclaracaoTela kDeclDMCfgConcilHistCompl{
    .tabela = "CFGCONCILHISTCOMPL",
    .caption = "Configuração Conciliação de Clientes e Fornecedores",
    .chave = "CLIENTEFORNECEDOR;CODIGOHISTCTB",
    .campos = {fw::CampoDefinido("CLIENTEFORNECEDOR",
                                 {.caption = "Cliente/Fornecedor",
                                  .hint = "Informe se a configuração deste histórico será para Cliente ou "
                                          "Fornecedor.",
                                  .tipo = fw::TipoCampo::Smallint,
                                  .tamanho = 1,
                                  .required = true,
                                  .padrao = fw::Variant(1),
                                  .listaValores = "Cliente=1;Fornecedor=2"}),
               {.nome = "CODIGOHISTCTB", .dicionario = "CODIGOHISTCTBATIVO", .required = true},
               {.nome = "ORDEMCOMPLEM",
                .dicionario = "DICINTEIRO2",
                .caption = "Posição da variável no histórico (Max.99)",
                .hint = "Posição da variável é a posição que está sendo informado o número do documento no "
                        "histórico.",
                .required = true}},
    .menus = {{.categoria = "20 Movimentos",
               .caption = "Configuração Conciliação Clientes e Fornecedores",
               .ordem = 110}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCCfgConcilHistCompl",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "02 Movimentos",
                                      .caption = "Configuração Conciliação Clientes e Fornecedores"})}},
};

} // namespace

// One flag is enough because brackets may not nest. "Pago [1] de [2]" opens and closes twice and
// ends with the flag down, so it passes. "[1[2]]" fails at the second "[", "1]" fails at a "]"
// with nothing open, and "[1" reaches the end with the flag still up. An empty template never
// enters the loop and is valid, so the complement may be left out.
bool ColchetesComplementoValidos(std::string_view complemento) {
    bool dentro = false;
    for (const char c : complemento) {
        if (c == '[') {
            if (dentro) return false;
            dentro = true;
        } else if (c == ']') {
            // A plain count of both signs would accept "]1[", which has one of each; checking the
            // state at each sign refuses it at its first character.
            if (!dentro) return false;
            dentro = false;
        }
    }
    return !dentro;
}

void TVornDMConcBancDefCompl::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    // Type 1 is the synthetic account, which takes no entries. Only that answer refuses the row;
    // whatever else the lookup returns lets the account through. The company goes along with the
    // account in the lookup.
    if (TipoContaConciliacao(GetSessao(), empresa, ds.FieldByName("CONTACTB").Value()) == 1)
        throw fw::EnField("CONTACTB", std::string(msg::VornSTipoContaInvalidaConcBanc));
    // The credit account is looked at first, so when both counterparts are synthetic the error
    // lands on CONTACTBCPARTCRED and the debit one shows up at the next post. Passing the loop's
    // field name to the exception puts the error on the account that caused it.
    for (const char* campo : {"CONTACTBCPARTCRED", "CONTACTBCPARTDEB"})
        if (TipoContaConciliacao(GetSessao(), empresa, ds.FieldByName(campo).Value()) == 1)
            throw fw::EnField(campo, std::string(msg::VornSContaContrapartidaSintetica));
    // Checked last, and raised without a field name, unlike the account errors above.
    if (!ColchetesComplementoValidos(ds.FieldByName("CFGCOMPLHISTCTB").AsString()))
        throw fw::ENError(std::string(msg::VornSColchetesComplemento));
}

static const fw::RegistrarCadastro<TVornDMConcBancDefCompl> regDMConcBancDefCompl{"TVornDMConcBancDefCompl",
                                                                                  kDeclDMConcBancDefCompl};
// The key joins CLIENTEFORNECEDOR and the history, so the same history can be set up once for
// customers and once for suppliers, each with its own variable position.
static const fw::RegistrarCadastro<> regDMCfgConcilHistCompl{"TVornDMCfgConcilHistCompl",
                                                             kDeclDMCfgConcilHistCompl};

} // namespace vorn
