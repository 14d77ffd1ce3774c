/*
 * Declares the maintenance screen of ATIVDIFERENC, whose rows are identified by company and
 * activity code, and adds the behaviour a declaration cannot express. Validating a row holds its
 * start date against the activity start date kept in the IFRS option of the row's company; posting
 * a row drops the activity list cached for the session. The two usage registrations near the end
 * name the tables whose rows can hold an activity back from deletion. Everything is tied together
 * by static registration objects, which take the declaration built above them.
 */
#include "core/entry_utilities/registers/VornDMAtivDiferenc_U.h"

#include "entries/managerial_balances/VornServicoAtividade_U.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMAtivDiferenc = "Atividades";

// The screen asks for these; rows the entry processes and older data wrote without them stay readable.
fw::ColunaCampo ColunaOpcionalAtivDiferenc(fw::TipoColuna tipo, int tamanho = 0) {
    // The column itself accepts null while the field definitions below keep required = true, so
    // the demand for a value rests on the screen and not on the table.
    return {.tipo = tipo, .tamanho = tamanho, .notNull = false};
}

// An activity code is unique only within its company, so both columns form the key and the order.
// The description's length of 100 stands in the column and again in the field definition, and a
// change to one needs the other.
const fw::DeclaracaoTela kDeclDMAtivDiferenc{
    .tabela = "ATIVDIFERENC",
    .caption = kCaptionDMAtivDiferenc,
    .chave = "CODIGOEMPRESA;CODIGOATIVDIF",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOATIVDIF", .required = true},
               {.nome = "DESCRATIVDIF",
                .coluna = ColunaOpcionalAtivDiferenc(fw::TipoColuna::Texto, 100),
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                                  .hint = "Informe uma descrição para a atividade",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 100,
                                                  .required = true}},
               {.nome = "DATAINICIAL",
                .coluna = ColunaOpcionalAtivDiferenc(fw::TipoColuna::Date),
                .dicionario = "DICDATA",
                .definicao = fw::TnFieldDefinicao{.caption = "Data Inicial",
                                                  .hint = "Informe a data inicial para a atividade",
                                                  .tipo = fw::TipoCampo::Date,
                                                  .required = true}},
               {.nome = "DATAFINAL",
                .coluna = ColunaOpcionalAtivDiferenc(fw::TipoColuna::Date),
                .dicionario = "DICDATA",
                .definicao = fw::TnFieldDefinicao{.caption = "Data Final",
                                                  .hint = "Informe a data final para a atividade",
                                                  .tipo = fw::TipoCampo::Date,
                                                  .required = true}}},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;CODIGOATIVDIF",
    .menus = {{.categoria = "10 Cadastros\\130 Atividades", .caption = kCaptionDMAtivDiferenc, .ordem = 10},
              {.modulos = {fw::ModuloSistema::Lomba},
               .categoria = "01 Cadastros\\20 Atividades",
               .caption = kCaptionDMAtivDiferenc,
               .controlaDireito = false}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCAtivDiferenc",
                                 .menus = {fw::EntradaConsulta({.categoria = "10 Cadastros\\130 Atividades",
                                                                .caption = kCaptionDMAtivDiferenc})},
                                 .sql = "SELECT T_T.CODIGOEMPRESA, T_T.CODIGOATIVDIF, T_T.DESCRATIVDIF, "
                                        "T_T.DATAINICIAL, T_T.DATAFINAL FROM ATIVDIFERENC T_T /*SELECAO*/ "
                                        "ORDER BY T_T.CODIGOEMPRESA, T_T.CODIGOATIVDIF",
                                 .tipos = {"CODIGOATIVDIF"},
                                 .campoResultado = "DescrAtivDif"},
};

} // namespace

void TVornDMAtivDiferenc::DepoisConfigurar() {
    // The inherited configuration runs first, so the handler is added to a data set that is
    // already set up.
    TnDMClientDataSet::DepoisConfigurar();
    // The entry screens list the activities from the service's cache: they read them again.
    fw::DepoisDoEvento(CDS(), fw::Evento::AfterPost, [this] { TServicoAtividade::LimparDados(GetSessao()); });
}

// Adds one cross-table rule to the inherited checks: an activity may not begin before the
// company's own start of activity control.
void TVornDMAtivDiferenc::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto& inicial = ds.FieldByName("DATAINICIAL");
    // With no company or no start date there is nothing to compare; asking for the missing value
    // is left to the required flags of the fields.
    if (empresa.IsNull() || inicial.IsNull()) return;
    auto& opcao = GetSessao().Servico<fw::TnUtilOpcaoIFRS>();
    // The option service answers for the company last set on it, so the row's company must be set
    // before the date is read.
    opcao.SetCodigoEmpresa(empresa.AsInt());
    const auto inicioAtividades = opcao.GetDATAINIATIVIDADE();
    // A null option date means no lower limit. The limit itself is accepted: with 01/07/2024 in
    // the option, an activity starting 30/06/2024 is refused and one starting 01/07/2024 passes.
    if (!inicioAtividades.IsNull() && inicial.AsData() < inicioAtividades)
        throw fw::EnField("DATAINICIAL",
                          "A data inicial da atividade não pode ser inferior a data de inicio de uso das "
                          "atividades na opção do IFRS (" +
                              inicioAtividades.ToString() + ")");
}

// An activity that entry lines carry or that an account's revenue is apportioned to stays: the register asks
// these before a delete, again inside the saving transaction.
static const fw::RegistrarUso usoLctoAtivDMAtivDiferenc{{.tipo = "CODIGOATIVDIF",
                                                         .tabela = "LCTOATIVDIFERENC",
                                                         .colunas = "CODIGOEMPRESA;CODIGOATIVDIF",
                                                         .descricao = "lançamentos de atividades"}};
// Each table that refers to an activity has its own registration; the column pair must match the
// order of the activity's key.
static const fw::RegistrarUso usoRateioDMAtivDiferenc{{.tipo = "CODIGOATIVDIF",
                                                       .tabela = "ATIVDIFERENCPLESPECRATEIO",
                                                       .colunas = "CODIGOEMPRESA;CODIGOATIVDIF",
                                                       .descricao = "rateios de atividades das contas"}};

// Static objects of one unit are initialised in the order they are defined, so the declaration
// must stay above this line to be complete when it is registered.
static const fw::RegistrarCadastro<TVornDMAtivDiferenc> regDMAtivDiferenc{"TVornDMAtivDiferenc",
                                                                          kDeclDMAtivDiferenc};

} // namespace vorn
