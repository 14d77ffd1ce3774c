/*
 * Edits the lines that divide one side of an accounting entry among activities, and keeps their
 * total in view against the entry's value. AtualizarFiltroChaveLctoCtb receives the side, keeps it
 * in info_ and loads its lines; the panel, the suggested value, the redo action and the checks all
 * work from info_. Each post or delete sums the lines again into valorLctoAtiv_. Saving goes
 * through ValidarDado, which completes the line, then ValidarAtividade and the base checks. On
 * closing, the form asks PodeFechar, which wants a confirmation if the two values differ.
 */
#include "entries/managerial_balances/VornDMLctoAtivDiferenc_U.h"
#include "framework/base/Texto.h"

#include "entries/managerial_balances/PainelLadoLcto.h"
#include "framework/base/Formato.h"
#include "framework/data/Dicionario.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnFrmCadGrid.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// Both registrations at the end use this name, which ties the form to its data module.
constexpr const char* kClasseDMLctoAtivDiferenc = "TVornDMLctoAtivDiferenc";
constexpr const char* kCaptionDMLctoAtivDiferenc = "Detalhamento de Atividades";

fw::DeclaracaoTela MontarDeclaracaoDMLctoAtivDiferenc() {
    auto chave = fw::GetDefinicao("CHAVELCTOCTB");
    // Entry keys are 64-bit, as in LCTOCTB; the line takes its entry's key, never draws one.
    chave.tipo = fw::TipoCampo::Largeint;
    chave.padrao = {};
    auto valor = fw::GetDefinicao("DICVALOR");
    valor.caption = "Valor";
    return {
        .tabela = "LCTOATIVDIFERENC",
        .chave = "CODIGOEMPRESA;CHAVELCTOCTB;CONTACTB;NATURLCTOCTB;CODIGOATIVDIF",
        .campos = {{.nome = "CODIGOEMPRESA", .visible = false},
                   {.nome = "CHAVELCTOCTB", .definicao = std::move(chave), .visible = false},
                   {.nome = "CONTACTB", .visible = false},
                   {.nome = "CODIGOATIVDIF"},
                   {.nome = "NATURLCTOCTB",
                    .definicao = fw::TnFieldDefinicao{.caption = "Natureza",
                                                      .hint = "Natureza do lançamento contábil",
                                                      .tipo = fw::TipoCampo::Smallint,
                                                      .tamanho = 1,
                                                      .listaValores = "Débito=1;Crédito=-1"},
                    .visible = false},
                   {.nome = "DATALCTOCTB", .dicionario = "DICDATA", .visible = false},
                   {.nome = "VALORLCTOATIV", .definicao = std::move(valor), .required = true},
                   {.nome = "ORIGEMDADO", .readOnly = true, .visible = false}},
        .verificaSelecao = "CodigoEmpresa",
        .ordem = "CODIGOEMPRESA;CHAVELCTOCTB;CODIGOATIVDIF",
        // Declared with the log tables, which copy its columns.
        .tabelaPropria = false,
        .menus = {{.categoria = "20 Movimentos",
                   .caption = kCaptionDMLctoAtivDiferenc,
                   .ordem = 10,
                   .controlaDireito = false,
                   .criarMenu = false}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCLctoAtivDiferenc",
                             .menus = {fw::EntradaConsulta({.categoria = "20 Movimentos\\000 Consulta",
                                                            .caption = kCaptionDMLctoAtivDiferenc,
                                                            .ordem = 10,
                                                            .controlaDireito = false})}},
    };
}

// The grid that asks before closing with a difference.
class FrmLctoAtivDiferenc : public fw::TnFrmCadGrid {
public:
    explicit FrmLctoAtivDiferenc(TVornDMLctoAtivDiferenc& dm) : TnFrmCadGrid(dm), dm_(dm) {}

protected:
    // The base is asked first, so the question about the difference does not appear when the base
    // already refuses to close.
    bool CloseQuery() override { return TnFrmCadGrid::CloseQuery() && dm_.PodeFechar(); }

private:
    TVornDMLctoAtivDiferenc& dm_;
};

} // namespace

// The panel gets its items before it is published; MostrarParams and MostrarTotais later write
// into this same panel.
TVornDMLctoAtivDiferenc::TVornDMLctoAtivDiferenc(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TnDMClientDataSet(s, d) {
    CriarItensPainelLado(painel_);
    Publicar("npqPowerParam", painel_);
}

// The base runs first, then the action and the dataset events are added. The callbacks hold this
// object, so they depend on it staying alive.
void TVornDMLctoAtivDiferenc::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& acao = Acoes().AddAction("actRefazLctoAtivAuto", "Refaz rateio automático", [this](fw::TnAction&) {
        // The answer is the position of the button: 0 is "Sim". The default is 1, so accepting the
        // default leaves the lines alone.
        const int resposta =
            GetSessao().Dialogos().Perguntar({.id = "RefazLctoAtivAuto",
                                              .texto = "Deseja refazer os lançamentos automáticos?",
                                              .botoes = {"Sim", "Não"},
                                              .padrao = 1});
        if (resposta == 0) RefazLctoAtivAuto();
    });
    acao.SetHint("Refazer lançamentos com rateio automático");
    acao.SetImageIndex(122);
    acao.SetAtalho("F6");
    auto& ds = CDS();
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { MostrarTotais(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterDelete, [this] { MostrarTotais(); });
}

// The side is stored before the load, because the totals are shown against it. Without an entry
// key or an account nothing is fetched, but the totals are still refreshed. The argument may be
// info_ itself, as in Refresh and RefazLctoAtivAuto.
void TVornDMLctoAtivDiferenc::AtualizarFiltroChaveLctoCtb(const TInfoLctoCtb& info) {
    info_ = info;
    if (info.ChaveLctoCtb != 0 && info.ContaCtb != 0)
        FetchRegistros(
            "CHAVELCTOCTB = :pChaveLctoCtb and NATURLCTOCTB = :pNatureza and CONTACTB = :pContaCtb", {},
            {info.ChaveLctoCtb, info.NaturezaLctoCtb, info.ContaCtb});
    MostrarTotais();
}

// Offers the activities in force on the entry's date. The list is empty for any other field,
// during an import, without an account, or when no classification is found for the side.
std::vector<fw::Variant> TVornDMLctoAtivDiferenc::ValoresConsultaCampo(std::string_view campo) {
    if (!fw::MesmoTexto(campo, "CODIGOATIVDIF") || EhImportacao() || info_.ContaCtb == 0 ||
        !TServicoAtividade::ProcurarClassif(GetSessao(), info_))
        return {};
    std::vector<fw::Variant> codigos;
    for (const auto& atividade : TServicoAtividade::GetAtividades(GetSessao()))
        if (atividade.VigenteEm(info_.DataLctoCtb)) codigos.emplace_back(atividade.CodigoAtivDif);
    return codigos;
}

// Sums the lines into valorLctoAtiv_, skipping null values. An inactive dataset gives zero, while
// an import leaves the last total untouched.
void TVornDMLctoAtivDiferenc::CalcularTotais() {
    if (EhImportacao()) return;
    auto& ds = CDS();
    fw::Decimal total;
    if (ds.Active()) {
        // The loop moves the cursor, so the position is saved and restored; otherwise the user
        // would lose the current line after each post.
        ds.SetSavePoint();
        for (ds.First(); !ds.Eof(); ds.Next())
            if (!ds.FieldByName("VALORLCTOATIV").IsNull())
                total += ds.FieldByName("VALORLCTOATIV").AsDecimal();
        ds.RestoreSavePoint();
    }
    valorLctoAtiv_ = total;
}

void TVornDMLctoAtivDiferenc::MostrarTotais() {
    CalcularTotais();
    MostrarTotaisPainelLado(painel_, info_.ValorLcto, valorLctoAtiv_);
}

void TVornDMLctoAtivDiferenc::MostrarParams() {
    MostrarLadoPainel(painel_, {.CodigoEmpresa = info_.CodigoEmpresa,
                                .ChaveLctoCtb = info_.ChaveLctoCtb,
                                .NaturezaLctoCtb = info_.NaturezaLctoCtb,
                                .ContaCtb = info_.ContaCtb,
                                .DataLctoCtb = info_.DataLctoCtb,
                                .ValorLctoCtb = info_.ValorLcto});
    MostrarTotais();
}

// Suggests what is still to be divided: with an entry of 100.00 and lines adding up to 60.00 it
// fills in 40.00. A value already typed is kept, and nothing happens outside editing. The total
// used is the one from the last sum, and the result is negative when the lines exceed the entry.
void TVornDMLctoAtivDiferenc::EntrarValorLctoAtiv() {
    auto& ds = CDS();
    auto& valor = ds.FieldByName("VALORLCTOATIV");
    if (!ds.EmEdicao() || !valor.IsNull()) return;
    valor.SetValue(fw::Variant(fw::RoundValor(info_.ValorLcto - valorLctoAtiv_, 2)));
}

// Deleting and generating share one transaction, so the automatic lines are not removed without
// the new ones in the same unit of work. Its block ends before the lines are loaded again, which
// also refreshes the totals.
void TVornDMLctoAtivDiferenc::RefazLctoAtivAuto() {
    auto& sessao = GetSessao();
    {
        fw::Transacao transacao(sessao.GetConexao());
        TServicoAtividade::ExcluirLancamentosAutomaticos(sessao, info_);
        TServicoAtividade::GerarLancamentosAutomaticos(sessao, info_);
    }
    AtualizarFiltroChaveLctoCtb(info_);
}

// Lets the screen close when the lines match the entry or the user accepts the difference. Over
// HTTP and during an import no question is asked.
bool TVornDMLctoAtivDiferenc::PodeFechar() {
    if (fw::EhHttp() || EhImportacao()) return true;
    CalcularTotais();
    // Rounded before the test, so a difference of 0.004 does not raise the question. Lines of
    // 90.00 for an entry of 100.00 show -10.00.
    const auto diferenca = fw::RoundValor(valorLctoAtiv_ - info_.ValorLcto, 2);
    if (diferenca.IsZero()) return true;
    return GetSessao().Dialogos().Perguntar(
               {.id = "DiferencaLctoAtivDiferenc",
                .texto =
                    fmt::format("Existe uma diferença de R$ {} dos lançamentos de atividades em relação ao "
                                "lançamento contábil!\r\nConfirma?",
                                fw::FormatFloat("#,##0.00", diferenca)),
                .botoes = {"Sim", "Não"},
                .padrao = 1}) == 0;
}

// Applies the side's filter again after the base refresh, so the grid goes back to this side's
// lines and the totals follow.
void TVornDMLctoAtivDiferenc::Refresh() {
    TnDMClientDataSet::Refresh();
    AtualizarFiltroChaveLctoCtb(info_);
}

void TVornDMLctoAtivDiferenc::ValidarDado() {
    auto& ds = CDS();
    // The side the screen details names the line; a screen opened on its own takes what was typed.
    if (!EhImportacao() && !fw::EhHttp() && info_.ChaveLctoCtb != 0) {
        ds.FieldByName("CHAVELCTOCTB").SetValue(info_.ChaveLctoCtb);
        ds.FieldByName("CONTACTB").SetValue(info_.ContaCtb);
        ds.FieldByName("DATALCTOCTB").SetValue(info_.DataLctoCtb);
        ds.FieldByName("NATURLCTOCTB").SetValue(info_.NaturezaLctoCtb);
    }
    // A line saved here is a typed one, also when the split made it.
    auto& origem = ds.FieldByName("ORIGEMDADO");
    // The field is declared read-only, so the lock is lifted for this one assignment and then put
    // back as it was found.
    const bool soLeitura = origem.ReadOnly();
    origem.SetReadOnly(false);
    origem.SetValue(2);
    origem.SetReadOnly(soLeitura);
    // Comes after the side's values are filled in, because the check reads the entry key, account,
    // nature and date from the line.
    ValidarAtividade();
    TnDMClientDataSet::ValidarDado();
}

// Checks the activity's dates, then duplicates, then that it exists; the first rule broken raises
// its error.
void TVornDMLctoAtivDiferenc::ValidarAtividade() {
    auto& ds = CDS();
    auto& sql = GetSessao().SQL();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto chave = ds.FieldByName("CHAVELCTOCTB").Value();
    const auto atividade = ds.FieldByName("CODIGOATIVDIF").Value();
    // Holds the start date at 0 and the end date at 1, and is empty when the company has no such
    // activity.
    const auto periodo = sql.PegarValoresCampo("ATIVDIFERENC", "DATAINICIAL, DATAFINAL",
                                               "CODIGOEMPRESA = :pEmpresa AND CODIGOATIVDIF = :pAtividade",
                                               {empresa, atividade});
    const auto& data = ds.FieldByName("DATALCTOCTB");
    // Both limits are included: an activity from 01/03 to 31/03 accepts entries on either day. A
    // null start sets no lower limit, and without an entry date the period is not checked.
    if (!periodo.empty() && !data.IsNull()) {
        if (!periodo[0].IsNull() && data.AsData() < periodo[0].AsData())
            throw fw::EnField("DATALCTOCTB", "Data de início da atividade é superior a data do lançamento!");
        // No end date: the activity goes on.
        if (!periodo[1].IsNull() && data.AsData() > periodo[1].AsData())
            throw fw::EnField("DATALCTOCTB", "Atividade descontinuada na data do lançamento");
    }
    // Checked on insert only, since a line being edited would find itself. The nature is part of
    // the key, so one activity may appear on both the debit and the credit side of an entry.
    if (ds.State() == fw::EstadoDataSet::Insert &&
        sql.PegarTemRegistro(
            "LCTOATIVDIFERENC", "CODIGOEMPRESA",
            "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave AND CONTACTB = :pConta AND "
            "CODIGOATIVDIF = :pAtividade AND NATURLCTOCTB = :pNatureza",
            {empresa, chave, ds.FieldByName("CONTACTB").Value(), atividade,
             ds.FieldByName("NATURLCTOCTB").Value()}))
        throw fw::ENError(fmt::format("Atividade {} já relacionada ao Lançamento Contábil {}!",
                                      atividade.AsString(), chave.AsString()));
    // A line without an activity passes this check; only a code that was given and not found is
    // refused.
    if (!atividade.IsNull() && periodo.empty())
        throw fw::ENError(fmt::format("Atividade {} não cadastrada!", atividade.AsString()));
}

// These static objects register the screen and its form while the program loads, so no call from
// elsewhere in this code is needed.
static const fw::RegistrarCadastro<TVornDMLctoAtivDiferenc> regDMLctoAtivDiferenc{
    kClasseDMLctoAtivDiferenc, MontarDeclaracaoDMLctoAtivDiferenc()};
static const fw::RegistrarFormulario regFrmLctoAtivDiferenc{
    kClasseDMLctoAtivDiferenc, [](fw::TnDM& dm) -> std::unique_ptr<fw::TnFrmVisual> {
        if (auto* tela = dynamic_cast<TVornDMLctoAtivDiferenc*>(&dm))
            return std::make_unique<FrmLctoAtivDiferenc>(*tela);
        // A module of another type gets no form from here.
        return nullptr;
    }};

} // namespace vorn
