/*
 * Maintains the journal-entry lots of a company and keeps each lot consistent with its entries.
 * The declaration supplies fields and screen rules, while the class reads the company's settings,
 * validates rows and opens the query screen. Deleting a lot passes through a hook on the provider,
 * which first removes the lot's entries by way of the delete service; the hook is checked at
 * configuration and again before each delete. The settings are cached for one company at a time,
 * and ValidarDado discards that cache so that a save is judged by the values now in the database.
 */
#include "core/entry_utilities/registers/VornDMLoteCtb_U.h"

#include "core/entry_utilities/registers/MensagensLoteCtb.h"
#include "core/entry_utilities/registers/VornDPLoteCtbLctos_U.h"
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/accounting/LoteCtb.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <string>
#include <utility>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

constexpr const char* kClasseDMLoteCtb = "TVornDMLoteCtb";
// These column names serve the declaration, the delete hook and the validation alike, so the
// screen and the server checks cannot drift apart in spelling.
constexpr const char* kEmpresaDMLoteCtb = "CODIGOEMPRESA";
constexpr const char* kLoteDMLoteCtb = "CODIGOLOTECTB";
constexpr const char* kInicioDMLoteCtb = "DATAINICIALLOTECTB";
constexpr const char* kFimDMLoteCtb = "DATAFINALLOTECTB";
constexpr const char* kOrigemDMLoteCtb = "CODIGOORIGLCTOCTB";
// Once a lot has entries its dates and origin stay; the origin is open only where origins are recorded.
constexpr const char* kRegraDatasDMLoteCtb =
    "NOT(EXTERNO(\"PEGARTEMLOTECTB\", [CODIGOEMPRESA, CODIGOLOTECTB]))";
// Both conditions must hold: the company records origins and the lot has no entries.
// PegarJsonConfigExtra computes the same pair for its InformaOrigem value, so the two have to
// change together.
constexpr const char* kRegraOrigemDMLoteCtb =
    "AND([EXTERNO(\"EMPRESAINFORMAORIGEM\", [CODIGOEMPRESA]), NOT(EXTERNO(\"PEGARTEMLOTECTB\", "
    "[CODIGOEMPRESA,CODIGOLOTECTB]))])";

// Both dates of the window share this definition, and with it the rule that locks them once the
// lot has entries.
TnFieldDefinicao DataDMLoteCtb(const char* caption, const char* hint) {
    return {.caption = caption,
            .hint = hint,
            .tipo = TipoCampo::Date,
            .required = true,
            .displayFormat = "dd/mm/yyyy",
            .regras = {.habilitado = kRegraDatasDMLoteCtb}};
}

// The screen requires these; the table, read and filled by other modules before it had an owner, does not.
fw::ColunaCampo ColunaAbertaDMLoteCtb(fw::TipoColuna tipo, int tamanho = 0, int escala = 0) {
    return {.tipo = tipo, .tamanho = tamanho, .escala = escala, .notNull = false};
}

// Built by a function because the origin field starts from the dictionary's definition and is then
// altered, which a plain constant initialiser could not do as readily.
fw::DeclaracaoTela MontarDeclaracaoDMLoteCtb() {
    // This is a copy, so the rule set on the next line applies to this screen and leaves the
    // dictionary's own definition as it was.
    auto origem = fw::GetDefinicao(kOrigemDMLoteCtb);
    origem.regras.habilitado = kRegraOrigemDMLoteCtb;
    // The lot code runs from 1 to 999999999, the largest number that fits its nine digits. The
    // value's 18 digits with 2 decimals and the description's 30 characters appear both in the
    // column and in the field definition, and each pair must stay equal.
    return fw::DeclaracaoTela{
        .tabela = "LOTECTB",
        .chave = "CODIGOEMPRESA;CODIGOLOTECTB",
        .campos = {{.nome = kEmpresaDMLoteCtb, .required = true},
                   {.nome = kLoteDMLoteCtb,
                    .definicao = TnFieldDefinicao{.caption = "Lote",
                                                  .tipo = TipoCampo::Integer,
                                                  .tamanho = 9,
                                                  .required = true,
                                                  .minimo = Variant(1),
                                                  .maximo = Variant(999999999),
                                                  .mensagemErro = "Código do lote inválido!",
                                                  .autoIncrementar = true}},
                   {.nome = kOrigemDMLoteCtb, .definicao = std::move(origem)},
                   {.nome = "DESCRLOTECTB",
                    .coluna = ColunaAbertaDMLoteCtb(fw::TipoColuna::Texto, 30),
                    .definicao = TnFieldDefinicao{.caption = "Descrição",
                                                  .hint = "Informe uma descrição para identificar o lote",
                                                  .tipo = TipoCampo::String,
                                                  .tamanho = 30,
                                                  .required = true}},
                   {.nome = kInicioDMLoteCtb,
                    .coluna = ColunaAbertaDMLoteCtb(fw::TipoColuna::Date),
                    .definicao = DataDMLoteCtb("Data Inicial", "Data inicial para digitação de lançamentos")},
                   {.nome = kFimDMLoteCtb,
                    .coluna = ColunaAbertaDMLoteCtb(fw::TipoColuna::Date),
                    .definicao = DataDMLoteCtb("Data Final", "Data final para digitação de lançamentos")},
                   {.nome = "VALORLOTECTB",
                    .coluna = ColunaAbertaDMLoteCtb(fw::TipoColuna::Decimal, 18, 2),
                    .definicao = TnFieldDefinicao{.caption = "Valor",
                                                  .hint = "Informe o valor total do lote",
                                                  .tipo = TipoCampo::FMTBcd,
                                                  .precisao = 18,
                                                  .escala = 2,
                                                  .required = true,
                                                  .displayFormat = "#,##0.00",
                                                  .largura = 16}},
                   {.nome = "SITUACAOLOTECTB",
                    .coluna = ColunaAbertaDMLoteCtb(fw::TipoColuna::Texto, 1),
                    .definicao =
                        TnFieldDefinicao{.caption = "Situação",
                                         .hint = "Informe a situação do lote, quando a situação é igual a "
                                                 "fechado não aceita mais lançamentos contábeis",
                                         .tipo = TipoCampo::String,
                                         .tamanho = 1,
                                         .required = true,
                                         .listaValores = "Fechado=1;Aberto=0"}}},
        .indices = {{.nome = "Lote", .campos = "CODIGOLOTECTB"}},
        .verificaSelecao = "CodigoEmpresa",
        .textoConfirmacaoExclusao = std::string(msg::VornSExclusaoLote),
        .ordem = "CODIGOEMPRESA;CODIGOLOTECTB",
        .menus = {{.categoria = "10 Cadastros",
                   .caption = "Lote de Lançamento",
                   .ordem = 60,
                   .atalho = "Ctrl+Shift+T"}},
        .consulta =
            fw::ConsultaTela{
                .classe = "TVornDCLoteCtb",
                .menus = {fw::EntradaConsulta(
                    {.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Drub, fw::ModuloSistema::Fendo},
                     .categoria = "01 Cadastros\\00 Consultas",
                     .caption = "Lote de Lançamento",
                     .ordem = 4})},
                .tipos = {"CODIGOLOTECTB"},
                .campoResultado = "DescrLoteCtb",
                .camposChave = "CodigoEmpresa;CodigoLoteCtb"},
    };
}

// "1" switches a company setting on; an empty one keeps `padrao`.
bool FlagDMLoteCtb(const Variant& valor, bool padrao) {
    // Null and blank text both count as not set and give the default. With padrao true, "" gives
    // true, " 1 " gives true after trimming, and "0" or any other text gives false.
    if (valor.IsNull()) return padrao;
    const auto texto = fw::Trim(valor.AsString());
    return texto.empty() ? padrao : texto == "1";
}

} // namespace

// The provider's hook before each row is written: the inherited one first, then the lot's entries.
struct TVornDMLoteCtb::TGanchoExclusaoLoteCtb {
    // A plain pointer that owns nothing: the hook is usable only as long as the data module it
    // points to exists.
    TVornDMLoteCtb* dm;
    // The hook found on the provider when this one was installed; it may be empty.
    fw::TnDataSetProvider::AntesAtualizarRegistro anterior;

    void operator()(fw::TipoAtualizacao tipo, const fw::Alteracao& alteracao, bool& aplicado) const {
        // The earlier hook runs for every kind of update, and before the filter below, so
        // installing this one takes nothing away from inserts and edits.
        if (anterior) anterior(tipo, alteracao, aplicado);
        if (tipo != fw::TipoAtualizacao::Excluir) return;
        auto& provider = dm->Provider();
        // The key comes from the change being applied and not from the current row of the data
        // set, which by now may stand on another lot.
        const auto empresa = provider.PegarValorDelta(alteracao, kEmpresaDMLoteCtb, true);
        const auto lote = provider.PegarValorDelta(alteracao, kLoteDMLoteCtb, true);
        // Without a complete key no entries can be identified, so none are deleted.
        if (empresa.IsNull() || lote.IsNull()) return;
        // An exception from here leaves the hook and stops the lot's row from being deleted after
        // its entries were refused.
        dm->ExcluirLctosDoLote(static_cast<int>(empresa.AsInt64()), lote.AsInt64());
    }
};

TVornDMLoteCtb::TVornDMLoteCtb(fw::Sessao& s, const fw::DeclaracaoTela& d) : TnDMClientDataSet(s, d) {
    // The property is worked out each time it is read, so it follows a change of company instead
    // of keeping the value from construction.
    RegistrarPropriedade("UsaLote", [this] { return Variant(UsaLote()); });
}

// The current row decides the company, and the session's selection stands in when there is no row
// or its company is still null. The casts are there because the accessors used are not const;
// nothing is changed through them.
int TVornDMLoteCtb::EmpresaAtual() const {
    auto& ds = const_cast<TVornDMLoteCtb*>(this)->CDS();
    if (ds.Active() && !ds.IsEmpty() && !ds.FieldByName(kEmpresaDMLoteCtb).IsNull())
        return ds.FieldByName(kEmpresaDMLoteCtb).AsInteger();
    const auto selecao = const_cast<TVornDMLoteCtb*>(this)->GetSessao().Selecao().GetParam("CodigoEmpresa");
    // Zero stands for no company at all. It differs from the -1 that marks an empty settings
    // cache, so even then the settings are read once.
    return selecao.IsNull() ? 0 : selecao.AsInt();
}

// Fills both flags with one query and keeps them until the current company changes or ValidarDado
// resets the key to -1.
void TVornDMLoteCtb::LerConfigEmpresa() {
    const int empresa = EmpresaAtual();
    if (empresa == FEmpresaConfig) return;
    const auto valores = GetSessao().SQL().PegarValoresCampo(
        "CFGEMPRESACTB", "INFORMAORIGEMLCTOCTB, UTILLOTE", "CODIGOEMPRESA = :pEmpresa", {Variant(empresa)});
    // Without a configuration row the company uses lots and records no origins.
    FInformaOrigem = !valores.empty() && FlagDMLoteCtb(valores[0], false);
    // The positions follow the column list of the query: 0 is INFORMAORIGEMLCTOCTB and 1 is
    // UTILLOTE. The test for an empty result comes first in both expressions and keeps the index
    // from being used when there is no row.
    FUsaLote = valores.empty() || FlagDMLoteCtb(valores[1], true);
    // Set last, so a query that throws leaves the key unchanged and the next call reads again.
    FEmpresaConfig = empresa;
}

// The flag is only valid after LerConfigEmpresa has run for the current company, so callers go
// through this method and not to the field.
bool TVornDMLoteCtb::UsaLote() {
    LerConfigEmpresa();
    return FUsaLote;
}

bool TVornDMLoteCtb::InformaOrigem() {
    LerConfigEmpresa();
    return FInformaOrigem;
}

nlohmann::json TVornDMLoteCtb::PegarJsonConfigExtra() const {
    auto json = TnDMClientDataSet::PegarJsonConfigExtra();
    auto& dm = const_cast<TVornDMLoteCtb&>(*this);
    auto& ds = dm.CDS();
    bool temLancamentos = false;
    // A lot still without a number cannot have entries, so the database is asked only when the
    // current row has one.
    if (ds.Active() && !ds.IsEmpty() && !ds.FieldByName(kLoteDMLoteCtb).IsNull())
        temLancamentos = fw::VerificaTemLoteCTB(dm.GetSessao().GetConexao(), EmpresaAtual(),
                                                ds.FieldByName(kLoteDMLoteCtb).AsInt64());
    // Narrower than the method of the same name: a company that records origins still gets false
    // here once the lot has entries.
    json["InformaOrigem"] = dm.InformaOrigem() && !temLancamentos;
    json["TemLoteLancamentos"] = temLancamentos;
    return json;
}

// Adds the query action and puts the delete hook in place, both on top of the inherited
// configuration.
void TVornDMLoteCtb::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& consultar =
        Acoes().AddAction("actLoteCtbLctos", "Consultar Lote", [this](fw::TnAction&) { ConsultarLote(); });
    consultar.SetHint("Lançamentos e Saldos do Lote");
    consultar.SetAtalho("F6");
    GarantirGanchoExclusao();
    // The provider may be built again later (a new key configuration): hook it before each delete too.
    auto anterior = CDS().SetEvento(fw::Evento::BeforeDelete, {});
    // The handler taken out above is captured by value, since the local variable ends with this
    // method, and it still runs first. An exception from it leaves before the hook is checked.
    CDS().SetEvento(fw::Evento::BeforeDelete, [this, anterior](fw::TnClientDataSet& ds) {
        if (anterior) anterior(ds);
        GarantirGanchoExclusao();
    });
}

// May be called any number of times for the same provider; a provider that was rebuilt comes
// without the hook and gets it again.
void TVornDMLoteCtb::GarantirGanchoExclusao() {
    auto& provider = Provider();
    // The stored callable is recognised by its type. Without this test each call would wrap the
    // hook in itself, and one delete would run the removal of entries several times.
    if (provider.BeforeUpdateRecord.target<TGanchoExclusaoLoteCtb>()) return;
    // The new hook is fully built, with the old one moved into it, before the assignment replaces
    // the member, so the earlier hook is kept and not lost.
    provider.BeforeUpdateRecord = TGanchoExclusaoLoteCtb{this, std::move(provider.BeforeUpdateRecord)};
}

// The lot's entries go as one set through the journal-entry delete service (its checks over the whole set,
// log copy, reconciliation, cost-centre and activity lines, their rural cash-book groups) in the savepoint of
// the lot's row: a refusal or failure fails the lot's delete with nothing of it written. A refusal names the
// first entry held; a question goes to the user as it came, and a database failure to the framework, which
// shows it without the driver's text.
void TVornDMLoteCtb::ExcluirLctosDoLote(int empresa, std::int64_t lote) {
    try {
        auto& sessao = GetSessao();
        TnServicoLctoCtbExcluido excluidos{sessao};
        TnServicoExclusaoLctoCtb servico{sessao, excluidos};
        // The keys are gathered as one set and handed over in a single call, so the service can
        // judge the entries together instead of one at a time.
        TConjuntoChavesLctoCtb chaves{sessao.GetConexao()};
        chaves.AcrescentarConsulta("select CODIGOEMPRESA, CHAVELCTOCTB from LCTOCTB where CODIGOEMPRESA = "
                                   ":pCodigoEmpresa and CODIGOLOTECTB = :pCodigoLoteCtb",
                                   {Variant(empresa), Variant(static_cast<long long>(lote))});
        servico.ExcluirConjunto(chaves, {.grupoLCDPR = true});
    } catch (const fw::EPerguntaSemResposta&) {
        // These two handlers must stand before the general one: a handler for a base type placed
        // first would take the exception and turn the question or the database failure into a
        // plain refusal text.
        throw;
    } catch (const fw::EBancoDados&) {
        throw;
    } catch (const fw::ENError& e) {
        // The lot's own message goes first and the service's reason follows on a new line, so the
        // user sees both what failed and why.
        throw fw::ENError(std::string(msg::VornSExclusaoLoteFalhou) + "\n" + e.what());
    }
}

// Checks run from the cheapest to the most costly: the date order on the row, then the company's
// settings, then, for an edited lot that carries an origin, whether entries exist and whether the
// dates were moved.
void TVornDMLoteCtb::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto& inicio = ds.FieldByName(kInicioDMLoteCtb);
    const auto& fim = ds.FieldByName(kFimDMLoteCtb);
    // Equal dates pass, so a lot may cover a single day. From 10/03 to 10/03 is accepted; from
    // 10/03 to 09/03 is refused on the final date.
    if (!inicio.IsNull() && !fim.IsNull() && fim.AsData() < inicio.AsData())
        throw fw::EnField(kFimDMLoteCtb, std::string(msg::VornSValidarDataLote));
    // Read again: another session may have changed the company's configuration.
    FEmpresaConfig = -1;
    if (!UsaLote()) throw fw::EnField(kLoteDMLoteCtb, std::string(msg::VornSEmpresaNaoUsaLote));
    // A lot being inserted has no saved dates to compare with, so the remaining checks concern
    // edits only.
    if (ds.State() != fw::EstadoDataSet::Edit) return;
    const auto& origem = ds.FieldByName(kOrigemDMLoteCtb);
    if (origem.IsNull() || fw::Trim(origem.AsString()).empty()) return;
    const int empresa = ds.FieldByName(kEmpresaDMLoteCtb).AsInteger();
    const auto lote = ds.FieldByName(kLoteDMLoteCtb).AsInt64();
    if (!fw::VerificaTemLoteCTB(GetSessao().GetConexao(), empresa, lote)) return;
    // Compared with the lot as saved, not as the screen read it.
    const auto salvas =
        GetSessao().SQL().PegarValoresCampo("LOTECTB", "DATAINICIALLOTECTB, DATAFINALLOTECTB",
                                            "CODIGOEMPRESA = :pEmpresa AND CODIGOLOTECTB = :pLote",
                                            {Variant(empresa), Variant(static_cast<long long>(lote))});
    // When the saved row is no longer there, nothing is left to compare and this check raises no
    // error.
    if (salvas.empty()) return;
    // Two nulls count as unchanged, and a null against a date counts as changed. Dates are
    // compared only when both sides have one, so AsData is not called on a null.
    const auto mudou = [](const fw::TnField& campo, const Variant& salva) {
        if (campo.IsNull() || salva.IsNull()) return campo.IsNull() != salva.IsNull();
        return campo.AsData() != salva.AsData();
    };
    // The saved values follow the column list of the query: 0 is the initial date and 1 the final
    // one. A change to either is enough to refuse the edit.
    if (mudou(inicio, salvas[0]) || mudou(fim, salvas[1]))
        throw fw::ENError(std::string(msg::VornSLotesComLctoNaoAlterar));
}

// Opens the lot's entries and totals in one of two ways: as a request the browser carries out, or
// as a modal form created and removed here. Both use the same preparation.
void TVornDMLoteCtb::ConsultarLote() {
    auto& sessao = GetSessao();
    fw::EscopoSessao escopo(sessao);
    auto& ds = CDS();
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName(kLoteDMLoteCtb).IsNull()) return;
    constexpr const char* kProcesso = "TVornDPLoteCtbLctos";
    const int empresa = ds.FieldByName(kEmpresaDMLoteCtb).AsInteger();
    const auto lote = ds.FieldByName(kLoteDMLoteCtb).AsInt64();
    const auto& valor = ds.FieldByName("VALORLOTECTB");
    // A lot without a value is handed on with a default decimal, so the process gets a number in
    // every case.
    const auto total = valor.IsNull() ? fw::Decimal() : valor.AsDecimal();
    const auto descricao = ds.FieldByName("DESCRLOTECTB").AsString();
    // The values are captured as copies, so the preparation does not depend on the data set still
    // standing on this lot when it is called. Executar comes last because the process works with
    // the company, lot, total and description set before it.
    const auto preparar = [empresa, lote, total, descricao](TVornDPLoteCtbLctos& processo) {
        processo.SetCodigoEmpresa(empresa);
        processo.SetCodigoLoteCtb(lote);
        processo.SetValorLoctbCtb(total);
        processo.SetDescrLoteCtb(descricao);
        processo.Executar();
    };
    // The browser shows the lot's entries itself.
    if (fw::PedirAberturaNoCliente(
            {.tipo = fw::PedidoAbertura::Tipo::Processo,
             .classe = kProcesso,
             .caption = "Lançamentos e Saldos do Lote",
             .preparar = [preparar](fw::TnDM& dm) { preparar(dynamic_cast<TVornDPLoteCtbLctos&>(dm)); }}))
        return;
    auto& instancias = sessao.Servico<fw::Instancias>();
    // Gone afterwards in every case, with the entry key a nested screen may have left selected.
    struct Limpeza {
        // Declared before the process is created, so its destructor also runs when creation,
        // preparation or the form itself throws.
        fw::Sessao& sessao;
        ~Limpeza() {
            sessao.Servico<fw::Instancias>().DestruirDM(kProcesso);
            sessao.Selecao().DeletarParam("CHAVELCTOCTB");
        }
    } limpeza{sessao};
    auto& processo = instancias.CriarDMComo<TVornDPLoteCtbLctos>(kProcesso);
    preparar(processo);
    // The call is the last statement because the cleanup follows as soon as it returns; the form
    // is finished with by then.
    sessao.Servico<fw::FormulariosAbertos>().ShowFormModal(processo);
}

// The declaration is built once, while static objects are initialised, and passed to the
// registration together with the class name.
static const fw::RegistrarCadastro<TVornDMLoteCtb> regDMLoteCtb{kClasseDMLoteCtb,
                                                                MontarDeclaracaoDMLoteCtb()};

} // namespace vorn
