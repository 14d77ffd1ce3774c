/*
 * Maintains the relation between ERP accounts and the accounts of the company's own chart.
 * Configuration installs two hooks on the data set, one that fills a new row from the session's
 * selection and one that checks the chart account as soon as it changes. Saving goes through
 * ValidarDado, which looks for a duplicate key before the base checks and, during a Kaf import,
 * adds the ERP account's data to the refusal text.
 */
#include "core/integrations/VornDMPlanoEspecPlanoERP_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/net/TnKafAPI.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kCaptionPlanoEspecPlanoERP = "Plano Contas ERP";
// The same value filters the lookup of CONTACTB and decides in ConferirContaAnalitica, so what the
// lookup offers and what the check accepts stay in step. It must match "Analítica=2" in the list
// of TIPOCONTA.
constexpr int kContaAnaliticaPlanoEspecPlanoERP = 2;

const fw::DeclaracaoTela kDeclDMPlanoEspecPlanoERP{
    .tabela = "PLANOESPECPLANOERP",
    .caption = kCaptionPlanoEspecPlanoERP,
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CONTACTBERP",
    .campos =
        {{.nome = "CODIGOEMPRESA", .caption = "Empresa", .required = true},
         {.nome = "CODIGOESTAB", .caption = "Filial", .required = true},
         fw::CampoDefinido("TIPOCONTA", {.caption = "Tipo Conta",
                                         .tipo = fw::TipoCampo::Smallint,
                                         .tamanho = 1,
                                         .required = true,
                                         .listaValores = "Sintética=1;Analítica=2"}),
         fw::CampoDefinido("CLASSIFCONTA",
                           {.caption = "Classificação Conta", .tipo = fw::TipoCampo::String, .tamanho = 40}),
         fw::CampoDefinido("CONTACTBERP", {.caption = "Conta Contábil ERP",
                                           .tipo = fw::TipoCampo::Largeint,
                                           .tamanho = 18,
                                           .required = true}),
         {.nome = "DESCRCTBERP",
          .definicao = fw::TnFieldDefinicao{.caption = "Descrição da Conta Contábil do ERP",
                                            .tipo = fw::TipoCampo::String,
                                            .tamanho = 50},
          .naConsulta = true},
         {.nome = "CONTACTB",
          .required = true,
          .escolhaConsulta =
              fw::CampoTela::EscolhaConsulta{"TIPOCONTA", fw::Variant(kContaAnaliticaPlanoEspecPlanoERP)}}},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;CODIGOESTAB;CONTACTBERP",
    .menus = {{.categoria = "01 Cadastros\\02 Plano de Contas Específico",
               .caption = kCaptionPlanoEspecPlanoERP,
               .ordem = 55,
               .controlaDireito = false}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCPLANOESPECPLANOERP",
                         .menus = {fw::EntradaConsulta({.categoria = "01 Cadastros\\02 Plano de Contas "
                                                                     "Específico",
                                                        .caption = kCaptionPlanoEspecPlanoERP,
                                                        .ordem = 55})}},
};

} // namespace

// The base configuration runs first, before the index and the hooks are put on the data set.
void TVornDMPLANOESPECPLANOERP::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // The grid shows the ERP chart in its own order.
    CDS().SetIndexFieldNames("CLASSIFCONTA;TIPOCONTA;CONTACTBERP");
    fw::DepoisDoEvento(CDS(), fw::Evento::AfterInsert, [this] {
        // In the web modes this hook fills neither field, and the new row keeps what it already
        // had.
        if (fw::EhWebOrWebExe()) return;
        const auto& selecao = GetSessao().Selecao();
        fw::GravarAutomatico(CDS().FieldByName("CODIGOEMPRESA"), selecao.GetParam("CodigoEmpresa"));
        fw::GravarAutomatico(CDS().FieldByName("CODIGOESTAB"), selecao.GetParam("CodigoEstab"));
    });
    // Checking on the change, not only on saving, tells the user of a wrong account while still on
    // the field.
    fw::DepoisDaAlteracao(CDS().FieldByName("CONTACTB"), [this] { ConferirContaAnalitica(); });
}

// Only an analytic account of the company's chart takes postings.
void TVornDMPLANOESPECPLANOERP::ConferirContaAnalitica() {
    auto& conta = CDS().FieldByName("CONTACTB");
    // An empty account has nothing to look up. The test also ends the nested call should the Clear
    // below fire this same hook.
    if (conta.IsNull()) return;
    const auto tipo =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "SELECT TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa "
                        "AND CONTACTB = :pContaCtb",
                        {CDS().FieldByName("CODIGOEMPRESA").Value(), conta.Value()});
    // An account missing from the company's chart is refused like a synthetic one: type 2 passes,
    // while type 1 or no row at all goes on to the error.
    if (!tipo->IsEmpty() && tipo->Valor(0, 0).AsInt() == kContaAnaliticaPlanoEspecPlanoERP) return;
    // Cleared before the throw, so the refused account does not stay in the row after the message;
    // CONTACTB is required, so another has to be chosen.
    conta.Clear();
    throw fw::ENError("Não é possível fazer o relacionamento com contas sintéticas. Favor verifique.");
}

// On insert and on update alike: an edited row may not take another row's ERP account either.
void TVornDMPLANOESPECPLANOERP::ConferirDuplicidade() {
    auto& ds = CDS();
    std::string sql =
        "SELECT 1 FROM PLANOESPECPLANOERP WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = "
        ":pCodigoEstab AND CONTACTBERP = :pContaCtbERP";
    fw::Valores valores{ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CODIGOESTAB").Value(),
                        ds.FieldByName("CONTACTBERP").Value()};
    // A stored row would otherwise find itself. When only the description of ERP account 500 is
    // edited, the old key excludes that row and the save passes; when 500 is changed to 600 and
    // another row holds 600, that row is still found and the save is refused.
    if (ds.State() != fw::EstadoDataSet::Insert) {
        sql += " AND NOT (CODIGOEMPRESA = :pEmpresaAntiga AND CODIGOESTAB = :pEstabAntigo AND CONTACTBERP = "
               ":pContaAntiga)";
        // The old values are appended in the order their placeholders appear in the added
        // condition; keep both in step.
        valores.push_back(ds.FieldByName("CODIGOEMPRESA").OldValue());
        valores.push_back(ds.FieldByName("CODIGOESTAB").OldValue());
        valores.push_back(ds.FieldByName("CONTACTBERP").OldValue());
    }
    if (!fw::ExecutarSQL(GetSessao().GetConexao(), sql, valores)->IsEmpty())
        throw fw::ENError("Já existe registro cadastrado com essa Empresa, Filial e Conta Contábil ERP.");
}

// Builds name;value pairs after a "|", for example
// "|TIPOCONTA;2;CONTACTBERP;1050;DESCRCTBERP;Caixa". The import reads this text, so its names,
// order and separators are a format to preserve.
std::string TVornDMPLANOESPECPLANOERP::SufixoImportacaoKaf() {
    const auto& ds = CDS();
    return "|TIPOCONTA;" + ds.FieldByName("TIPOCONTA").AsString() + ";CONTACTBERP;" +
           ds.FieldByName("CONTACTBERP").AsString() + ";DESCRCTBERP;" +
           ds.FieldByName("DESCRCTBERP").AsString();
}

void TVornDMPLANOESPECPLANOERP::ValidarDado() {
    try {
        // Runs ahead of the base checks, so a repeated key is reported with its own message. Both
        // calls sit in the try block so that either refusal can receive the import suffix.
        ConferirDuplicidade();
        TnDMClientDataSet::ValidarDado();
    } catch (const fw::ENError& e) {
        const std::string texto = e.what();
        // A new ENError is thrown from the copied text, so a subtype caught here leaves as a plain
        // ENError. Outside an import the text is unchanged, and exceptions of other types pass
        // through untouched.
        throw fw::ENError(fw::EhImportacaoKaf(GetSessao()) ? texto + SufixoImportacaoKaf() : texto);
    }
}

static const fw::RegistrarCadastro<TVornDMPLANOESPECPLANOERP> regDMPlanoEspecPlanoERP{
    "TVornDMPLANOESPECPLANOERP", kDeclDMPlanoEspecPlanoERP};

} // namespace vorn
