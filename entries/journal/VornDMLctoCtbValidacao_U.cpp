// The rules an entry passes before it is posted, in their order; they stop at the first failure and leave
// the row in its editing state. A transaction number is drawn only once every rule has passed, so that a
// refused row never uses one up.

#include "entries/journal/EstadoExclusaoLctoCtb.h"
#include "entries/journal/RegrasDataLctoCtb.h"
#include "entries/journal/TotaisDiaImportacaoLctoCtb.h"
#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/DescricaoTipoLancamento.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/TnControleFieldsManutencaoTela.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnDMDireitoUsuario.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace vorn {
namespace {

// Decides whether a journal entry may be posted and whether the day totals of an import hold. A
// post arrives through ValidarDado, which fills the automatic values first and then runs the
// numbered rules; a refusal leaves them as an exception, either with a message or as a silent
// Abort. Import mode and telaConfiguravel decide which rules apply to a row. Imports have a second
// stage: a handler hooked to the provider adds up the rows just written, into totals of its own
// for a single save or into FTotaisDiaLotes, which a bulk run opens, fills chunk by chunk and
// checks at its end.
constexpr const char* kDireitoLctoIgual = "DireitoLctoIgual";

// Null and blank text are empty, but a numeric 0 is not: VazioLctoCtb answers false for every
// number. A field holding 0 therefore still goes through the rules that skip empty fields.
bool VazioValidacaoLctoCtb(const fw::TnField& campo) {
    return campo.IsNull() || VazioLctoCtb(campo.Value());
}

// Blank text is caught before AsInt64 and gives 0, so a caller cannot tell an empty field from one
// that holds 0.
std::int64_t InteiroValidacaoLctoCtb(const fw::TnField& campo) {
    return VazioValidacaoLctoCtb(campo) ? 0 : campo.AsInt64();
}

// Null becomes the default fw::Data, which the rules below compare against to mean "no date".
fw::Data DataValidacaoLctoCtb(const fw::TnField& campo) {
    return campo.IsNull() ? fw::Data() : campo.AsData();
}

// A null value becomes the default decimal, so the rule on positive values refuses it like a typed
// zero.
fw::Decimal ValorValidacaoLctoCtb(const fw::TnField& campo) {
    return campo.IsNull() ? fw::Decimal() : campo.AsDecimal();
}

std::string MaiusculasValidacaoLctoCtb(std::string texto) {
    // The cast to unsigned char matters: std::toupper is undefined for a negative char, which a
    // byte of an accented letter can be.
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return texto;
}

// The value before the edit differs from the current one (a new row has none).
bool MudouValidacaoLctoCtb(const fw::TnClientDataSet& ds, std::string_view nome) {
    const auto& campo = ds.FieldByName(nome);
    // On a new row the answer is true before any comparison, so each field of it counts as
    // changed.
    return ds.State() == fw::EstadoDataSet::Insert || !(campo.Value() == campo.OldValue());
}

// A warning with "Gravar" and "Corrigir": anything but "Gravar" cancels the post without a message.
void AvisarOuCancelarValidacaoLctoCtb(const std::string& texto, const std::string& id) {
    // The dialog answers with the position of the button: 0 is "Gravar", and any other result
    // aborts.
    if (fw::nMessageDlg(texto, fw::TipoDialogo::Aviso, {"Gravar", "Corrigir"}, id) != 0) fw::Abort();
}

// A confirmation with "Sim" and "Não": "Não" cancels the post without a message.
void ConfirmarOuCancelarValidacaoLctoCtb(const std::string& texto, const std::string& id) {
    // The test is the reverse of the one above: only result 1, "Não", aborts, and any other result
    // lets the post go on.
    if (fw::nMessageDlg(texto, fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, id) == 1) fw::Abort();
}

} // namespace

TnChecagemLctoCtb& TVornDMLctoCtb::ChecagemLctoCtb() {
    // The checker is built on first use and kept for the module's life, so it goes on working on
    // the same dataset and company configuration.
    if (!FChecagemLctoCtb)
        FChecagemLctoCtb = std::make_shared<TnChecagemLctoCtb>(GetSessao(), ConfigEmpresaLctoCtb(), CDS());
    // Both switches are set again on each call, because the kept checker would otherwise answer
    // with the import mode it had when it was created.
    FChecagemLctoCtb->SetImportacao(EhImportacao());
    FChecagemLctoCtb->SetTelaConfiguravel(ControleEventosLctoCtb().PodeConfigurarVisualOrEhHttpExe());
    return *FChecagemLctoCtb;
}

void TVornDMLctoCtb::ValidarLctoCtb() {
    // ValidarDado has already run ConfigurarAutoValorLctoCtb by now, so the rules see the filled
    // defaults, such as type "LN" on a new row.
    fw::TnControleFieldsManutencaoTela::Controlar(*this, [this] { ValidarRegrasLctoCtb(); });
}

// The order is part of the behaviour: later rules rely on what earlier ones refused or wrote, and
// the user sees only the first failure. Rules limited to the screen test telaConfiguravel, most of
// them together with !importacao; the remaining ones hold for imports too.
void TVornDMLctoCtb::ValidarRegrasLctoCtb() {
    auto& ds = CDS();
    auto& sessao = GetSessao();
    auto& checagem = ChecagemLctoCtb();
    fw::EscopoSessao escopo(sessao);
    const bool importacao = EhImportacao();
    const bool telaConfiguravel = ControleEventosLctoCtb().PodeConfigurarVisualOrEhHttpExe();
    // Returns the live field, not a copy: a SetValue or Clear through it changes the row being
    // posted and runs the field's handlers.
    const auto campo = [&ds](std::string_view nome) -> fw::TnField& { return ds.FieldByName(nome); };
    const int empresa = checagem.Empresa();
    const bool optanteIFRS = checagem.EhOptanteIFRS(empresa);

    // 0-1. The transaction the row joins is settled only at the end, so that a refused row draws no number.
    SetNovaTransacao(false);
    // Asked once here and used twice: by the rule on a transaction's date and type, and by the
    // numbering at the very end.
    const bool transacaoSPED = ControlaTransacaoLctoCtb();

    // 2-3. A reconciled entry; the IFRS adoption model.
    if (!importacao && ds.State() != fw::EstadoDataSet::Insert) checagem.ValidarAlteracaoLctoCtb();
    checagem.ValidarModeloIFRS();

    // 4. The framework's field rules, keeping the establishment typed.
    const auto estab = InteiroValidacaoLctoCtb(campo("CODIGOESTAB"));
    // The call must name the base class. This class's own ValidarDado leads back to these rules,
    // so an unqualified call would recurse without end.
    TnDMClientDataSet::ValidarDado();
    // Written back only when changed: the same value again would run every handler of the field anew.
    if (estab != 0 && InteiroValidacaoLctoCtb(campo("CODIGOESTAB")) != estab)
        campo("CODIGOESTAB").SetValue(fw::Variant(estab));

    // 5-6. The same entry as the last one saved.
    const bool novo = ControleEventosLctoCtb().EhClientDataSetInsert();
    if (!importacao && telaConfiguravel && novo) {
        // The last entry is recorded by DepoisDePostarLctoCtb, and only for posts outside an
        // import with the screen available.
        const auto& ult = UltLctoCtb();
        // All nine recorded values must match. Document number and entry type are not among them,
        // so two entries that differ only in NUMERODCTO still count as equal.
        const bool igual = ult.CodigoEmpresa == empresa &&
                           ult.CodigoEstab == InteiroValidacaoLctoCtb(campo("CODIGOESTAB")) &&
                           ult.CodigoHistCtb == InteiroValidacaoLctoCtb(campo("CODIGOHISTCTB")) &&
                           ult.Complemento == campo("COMPLHIST").AsString() &&
                           ult.ContaCtbCred == checagem.ContaCred() &&
                           ult.ContaCtbDeb == checagem.ContaDeb() &&
                           ult.DataLctoCtb == DataValidacaoLctoCtb(campo("DATALCTOCTB")) &&
                           ult.Origem == campo("CODIGOORIGLCTOCTB").AsString() &&
                           ult.ValorLctoCtb == ValorValidacaoLctoCtb(campo("VALORLCTOCTB"));
        // The tests run from left to right: the right is looked up only for an equal entry, and
        // the question appears only to a user without it. Refusing raises an error with a message,
        // unlike the silent Abort of the two dialog helpers.
        if (igual &&
            sessao.Direitos().PegarDireito(kDireitoLctoIgual) != fw::TnDMDireitoUsuario::DireitoConcedido &&
            fw::nMessageDlg(
                "Lançamento igual ao último lançamento gravado! Confirmar a inclusão deste lançamento?",
                fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "LctoCtbLancamentoIgual") != 0)
            throw fw::ENError("Inclusão cancelada!");
    }

    // 7. One side only on an account that takes double entries.
    if (telaConfiguravel) {
        // Account 0 stands for an empty side. The rule that demands an account comes later, so
        // both may be 0 here, and then neither warning applies.
        const auto deb = checagem.ContaDeb();
        const auto cred = checagem.ContaCred();
        if (deb != 0 && cred == 0 && checagem.ContaDePartidaDobrada(deb))
            AvisarOuCancelarValidacaoLctoCtb(fmt::format(fmt::runtime(fw::msg::VornSAvisoContaPartidaDobrada),
                                                         campo("CONTACTBDEB").AsString()),
                                             "LctoCtbContaPartidaDobrada");
        if (cred != 0 && deb == 0 && checagem.ContaDePartidaDobrada(cred))
            AvisarOuCancelarValidacaoLctoCtb(fmt::format(fmt::runtime(fw::msg::VornSAvisoContaPartidaDobrada),
                                                         campo("CONTACTBCRED").AsString()),
                                             "LctoCtbContaPartidaDobrada");
    }

    // 8. A side held by the bank reconciliation whose account, establishment or value changed.
    if (telaConfiguravel) {
        // Establishment and value count for both sides, the account only for its own. With only
        // the credit flag at "2", changing CONTACTBDEB alone gives no warning.
        const auto mudou = [&](const char* conta) {
            return MudouValidacaoLctoCtb(ds, conta) || MudouValidacaoLctoCtb(ds, "CODIGOESTAB") ||
                   MudouValidacaoLctoCtb(ds, "VALORLCTOCTB");
        };
        // Each side is asked about separately: changing the value while both flags are "2" shows
        // two warnings, and both need "Gravar".
        for (const auto& [flag, conta] :
             {std::pair{"LCTOCONCILDEB", "CONTACTBDEB"}, {"LCTOCONCILCRED", "CONTACTBCRED"}})
            if (campo(flag).AsString() == "2" && mudou(conta))
                AvisarOuCancelarValidacaoLctoCtb(
                    fmt::format(fmt::runtime(fw::msg::VornSLctoConcilBancaria), campo(conta).AsString()),
                    "LctoCtbConciliacaoBancaria");
    }

    // 9-11. The fiscal year, the user posting window and the period the user selected.
    auto& config = ConfigEmpresaLctoCtb();
    TnRegrasDataLctoCtb regrasData(sessao, config);
    const auto data = DataValidacaoLctoCtb(campo("DATALCTOCTB"));
    // Only an imported opening entry is judged by another date, and only in the fiscal year and
    // selection rules; the batch, transaction and IFRS rules below keep using the row's own date.
    const auto dataExercicio =
        importacao && FLctoAberturaExercicio ? regrasData.DataRegrasAbertura(data) : data;
    regrasData.ValidarExercicio(empresa, dataExercicio);
    checagem.VerificarLimiteUsuario();
    regrasData.ValidarSelecao(dataExercicio);

    // 12-13. Each side names an analytic account of the chart.
    for (const char* lado : {"CONTACTBDEB", "CONTACTBCRED"}) {
        // An empty side is legal by itself; the next rule refuses the row when both are empty.
        if (VazioValidacaoLctoCtb(campo(lado))) continue;
        checagem.ExigirContaAnalitica(lado, empresa, InteiroValidacaoLctoCtb(campo(lado)));
        // Comes after the account check, so a side whose check throws never reaches it.
        fw::LigacaoConferidaNaTela(*this, lado);
    }

    // 14-16. At least one account, not the same on both sides, and a positive value.
    if (VazioValidacaoLctoCtb(campo("CONTACTBDEB")) && VazioValidacaoLctoCtb(campo("CONTACTBCRED")))
        throw fw::EnField("CONTACTBDEB", std::string(fw::msg::VornSContaDebCredNula));
    // Must follow the test for two empty sides, which deserve their own message. An entry with one
    // side passes, since 0 differs from the filled account.
    if (checagem.ContaDeb() == checagem.ContaCred())
        throw fw::EnField("CONTACTBDEB", std::string(fw::msg::VornSLctoMesmaContaDedCred));
    // Refuses null, zero and negative values alike; 0.01 is accepted.
    if (ValorValidacaoLctoCtb(campo("VALORLCTOCTB")) <= fw::Decimal())
        throw fw::EnField("VALORLCTOCTB", std::string(fw::msg::VornSLctoDebCredZerado));

    // 17. The batch: its period, its origin and whether it still takes entries.
    regrasData.ValidarLote(checagem.PegarConfigLote(), data, campo("CODIGOORIGLCTOCTB").AsString(),
                           importacao);

    // 18. An entry another module made becomes this module's when changed here.
    const auto origem = campo("CODIGOORIGLCTOCTB").AsString();
    if (checagem.EhLctoOutroModulo() && !importacao) {
        // A refusal stops the post before the key is touched, so the row keeps its CHAVEORIGEM.
        if (!checagem.AlterarChaveOrigem()) throw fw::ENError("Alteração cancelada, registro automático!");
        // An import never gets here and keeps the origin key it brought.
        campo("CHAVEORIGEM").Clear();
    }

    // 19. The rows of one transaction share their date and entry type.
    const auto tipoLancamento = campo("TIPOLANCAMENTO").AsString();
    if (!importacao && telaConfiguravel && transacaoSPED) {
        // OldTransDate is stored by DepoisDePostarLctoCtb while a transaction is open. After a row
        // posted on 10/03, a row of 11/03 is refused; if either date is empty, nothing is
        // compared.
        if (OldTransDate() != fw::Data() && data != fw::Data() && data != OldTransDate())
            throw fw::EnField(
                "DATALCTOCTB",
                "Atenção, a data informada é diferente da data inicial da transação!\r\nData inicial "
                "da transação: " +
                    OldTransDate().ToString());
        // Same scheme as the date: an empty type on either side skips the comparison.
        if (!OldTransTipoLcto().empty() && !tipoLancamento.empty() && tipoLancamento != OldTransTipoLcto())
            throw fw::EnField(
                "TIPOLANCAMENTO",
                "Atenção, o tipo de lançamento informado é diferente do tipo de lançamento inicial da "
                "transação!\r\nTipo lançamento inicial da transação: " +
                    std::string(fw::GetDescrTipoLancamento(OldTransTipoLcto())));
        // Edits only. The row's own key is left out because the table still holds its old date
        // until the save. Other dates in the transaction lead to a question, not a refusal, and a
        // null TRANSCTB matches no row in SQL.
        if (!novo && sessao.SQL().PegarTemRegistro(
                         "LCTOCTB", "CHAVELCTOCTB",
                         "CODIGOEMPRESA = :pEmpresa AND TRANSCTB = :pTrans AND CHAVELCTOCTB <> "
                         ":pChave AND DATALCTOCTB <> :pData",
                         {fw::Variant(empresa), campo("TRANSCTB").Value(), campo("CHAVELCTOCTB").Value(),
                          fw::Variant(data)}))
            ConfirmarOuCancelarValidacaoLctoCtb(
                "Atenção, está transação possui lançamentos com datas diferentes, "
                "favor verificar!\r\nDeseja confirmar as alterações?",
                "LctoCtbTransacaoDatasDiferentes");
    }

    // 20. No programmed entry is code 0.
    if (!campo("CODIGOLCTOPROG").IsNull() && InteiroValidacaoLctoCtb(campo("CODIGOLCTOPROG")) == 0)
        campo("CODIGOLCTOPROG").Clear();

    // 21. Origins of fiscal adjustments take fiscal entries only.
    if (!importacao && telaConfiguravel &&
        (optanteIFRS || checagem.EhOptanteFCONT(empresa, GetDataInicialSelecao().GetData() != fw::Data()
                                                             ? GetDataInicialSelecao().GetData()
                                                             : data)) &&
        tipoLancamento != "LF") {
        // FCONT adoption was asked for the start of the selected period, or for the entry's date
        // when no period is set: with a selection from 01/01, an entry of 15/03 is judged by
        // 01/01. The capitals serve only the lookup; the message shows the origin as typed.
        const auto origemMaiuscula = MaiusculasValidacaoLctoCtb(origem);
        if (std::find(fw::msg::VornTiposLctoCtbOrigem.begin(), fw::msg::VornTiposLctoCtbOrigem.end(),
                      origemMaiuscula) != fw::msg::VornTiposLctoCtbOrigem.end())
            throw fw::EnField("TIPOLANCAMENTO",
                              "Para a Origem de Lançamento informada \"" + origem +
                                  "\", o Tipo do Lançamento deve ser \"Lançamento Fiscal\"!");
    }

    // 22. An IFRS adopter: adoption date, period status, accounts' control type and the transaction's types.
    // The period status holds on every road; the other checks are the screen's.
    const bool telaIFRS = !importacao && telaConfiguravel && optanteIFRS;
    if (telaIFRS) {
        auto& ifrs = fw::ControleOpcaoIFRS(sessao);
        // The company has to be set before GetDATAOPCAO is read, since the option control is told
        // separately which company it answers for.
        ifrs.SetCodigoEmpresa(empresa);
        // Compared as typed: unlike the origin list above, "AI" is matched here without converting
        // to capitals.
        if (ifrs.GetDATAOPCAO() != data && origem == "AI")
            throw fw::EnField("DATALCTOCTB", "Para origem do lançamento do tipo 'AI'(Adoção IFRS), a data do "
                                             "lançamento deve ser igual a data de opção do IFRS!");
    }
    if (optanteIFRS) regrasData.ValidarSituacaoExercicio(empresa, data, checagem.DataAnterior(), origem);
    if (telaIFRS) {
        // Field aceitos holds the account control types that pass, and permitidos is the wording
        // of that same set in the message; change them together.
        struct Controle {
            const char* tipo;
            const char* nome;
            const char* permitidos;
            std::vector<std::string> aceitos;
        };
        // An "LN" account takes entries of all three types, while "LS" and "LF" accounts take only
        // their own. So an "LS" entry passes on "LN" and "LS" accounts and fails on an "LF" one,
        // and an "LN" entry fails on an "LS" account.
        const Controle controles[] = {{"LN", "Normal", "\"Ambos\"", {"LN"}},
                                      {"LS", "Societário", "\"Ambos\" ou \"Societário\"", {"LN", "LS"}},
                                      {"LF", "Fiscal", "\"Ambos\" ou \"Fiscal\"", {"LN", "LF"}}};
        for (const auto& c : controles) {
            // At most one line of the table applies; a type outside the three matches none and its
            // accounts are not checked.
            if (tipoLancamento != c.tipo) continue;
            for (const auto& [conta, lado] :
                 {std::pair{"CONTACTBDEB", "Débito"}, {"CONTACTBCRED", "Crédito"}}) {
                if (VazioValidacaoLctoCtb(campo(conta))) continue;
                const auto lido = sessao.SQL().PegarValorCampo(
                    "PLANOESPEC", "TIPOCONTROLECONTABIL", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                    {fw::Variant(empresa), fw::Variant(InteiroValidacaoLctoCtb(campo(conta)))});
                // An account with no control type takes the entry's own type, which is in that
                // type's accepted list, so it always passes.
                const auto controle = lido.IsNull() || fw::Trim(lido.AsString()).empty()
                                          ? tipoLancamento
                                          : fw::Trim(lido.AsString());
                if (std::find(c.aceitos.begin(), c.aceitos.end(), controle) != c.aceitos.end()) continue;
                // The error is tied to the account field of the failing side; debit is tested
                // first, so a credit problem shows only once the debit is right.
                throw fw::EnField(conta,
                                  fmt::format("Para lançamento \"{}\" devemos informar somente contas a {} "
                                              "com o tipo de controle contábil {}!\r\nConta: {} configurada "
                                              "com tipo de controle contábil igual a {}.",
                                              c.nome, lado, c.permitidos, campo(conta).AsString(),
                                              TnChecagemLctoCtb::GetDescricaoTipoLancamentoConta(controle)));
            }
        }
        // The counterpart for types of the date question above, but asked whether or not
        // transactions are controlled, since transacaoSPED is not tested here.
        if (!novo && sessao.SQL().PegarTemRegistro(
                         "LCTOCTB", "CHAVELCTOCTB",
                         "CODIGOEMPRESA = :pEmpresa AND TRANSCTB = :pTrans AND CHAVELCTOCTB <> "
                         ":pChave AND TIPOLANCAMENTO <> :pTipo",
                         {fw::Variant(empresa), campo("TRANSCTB").Value(), campo("CHAVELCTOCTB").Value(),
                          fw::Variant(tipoLancamento)}))
            ConfirmarOuCancelarValidacaoLctoCtb(
                "Atenção, está transação possui tipos de lançamentos diferentes, "
                "favor verificar!\r\nDeseja confirmar as alterações?",
                "LctoCtbTransacaoTiposDiferentes");
    }

    // 23. A history outside the accounts' history groups is only pointed out.
    if (!importacao && telaConfiguravel && !checagem.ValidarContaVinculadaGrupoHisLcto())
        fw::nMessageDlg("Histórico utilizado não pertence ao Grupo de Histórico vinculado, verifique.",
                        fw::TipoDialogo::Informacao, {"Ok"}, "LctoCtbGrupoHistorico");

    // 24. The history exists and is active.
    if (!Automatico()) {
        // Automatic entries skip this check. An import's message carries the history code, so that
        // the refused row can be recognised without a screen.
        if (!checagem.HistoricoAtivo())
            throw fw::EnField("CODIGOHISTCTB",
                              importacao ? campo("CODIGOHISTCTB").AsString() +
                                               " não existe ou está inativo, verifique."
                                         : std::string("Histórico não existe ou está inativo, verifique."));
        fw::LigacaoConferidaNaTela(*this, "CODIGOHISTCTB");
    }

    // 1. Every rule passed: now the row joins its transaction, or a number is drawn for it.
    if (transacaoSPED) NumerarTransacaoLctoCtb();
}

void TVornDMLctoCtb::ValidarImportacaoLctoCtb() {
    TnDMClientDataSet::ValidarImportacao();
    // The day totals are checked once the whole import is written, still inside its transaction.
    auto& provider = Provider();
    // The hook is installed once per provider. A second one would wrap the first, and a bulk run
    // would then add each row twice.
    if (FProviderTotaisDia == &provider) return;
    // The handler already there is taken over and called first by the new one, so whatever it did
    // after a save still happens.
    auto anterior = std::move(provider.AfterApplyUpdates);
    provider.AfterApplyUpdates = [this, anterior = std::move(anterior)](fw::TnClientDataSet& ds) {
        if (anterior) anterior(ds);
        // Tested at each save, not when hooking: the handler stays on the provider after the
        // import ends, and later typed saves must pass it untouched. Where one-sided entries are
        // permitted, no totals are kept.
        if (EhImportacao() && !GetSessao().Servico<LctosUnilateraisImportacao>().Permitidos(*this))
            ConferirTotaisDiaImportacao(ds);
    };
    FProviderTotaisDia = &provider;
}

// A bulk run checks its days once its last chunk is written; a single save checks its own rows.
void TVornDMLctoCtb::ConferirTotaisDiaImportacao(fw::TnClientDataSet& ds) {
    // During a bulk run this only adds. If a day has 100 in one chunk and 100 in the next, a check
    // here would judge it on 100 instead of 200.
    if (FTotaisDiaLotes) return SomarTotaisDiaImportacao(ds, *FTotaisDiaLotes);
    TnTotaisDiaImportacaoLctoCtb totais;
    SomarTotaisDiaImportacao(ds, totais);
    totais.Conferir();
}

void TVornDMLctoCtb::IniciarGravacaoEmLotes() {
    TnDMClientDataSet::IniciarGravacaoEmLotes();
    // Starts from new totals, so nothing from an earlier run is counted.
    FTotaisDiaLotes = std::make_shared<TnTotaisDiaImportacaoLctoCtb>();
}

void TVornDMLctoCtb::ConcluirGravacaoEmLotes() {
    // The base goes first: rows it still writes must reach FTotaisDiaLotes before the check.
    TnDMClientDataSet::ConcluirGravacaoEmLotes();
    if (!FTotaisDiaLotes) return;
    // Moving the totals out empties the member before the check, so even when Conferir throws, the
    // next save does not add to this run's totals.
    const auto totais = std::move(FTotaisDiaLotes);
    totais->Conferir();
}

void TVornDMLctoCtb::EncerrarGravacaoEmLotes() noexcept {
    // Drops the totals without checking them, which is how an unfinished run is discarded; after
    // ConcluirGravacaoEmLotes there is nothing left to drop.
    FTotaisDiaLotes.reset();
    TnDMClientDataSet::EncerrarGravacaoEmLotes();
}

void TVornDMLctoCtb::SomarTotaisDiaImportacao(fw::TnClientDataSet& ds, TnTotaisDiaImportacaoLctoCtb& totais) {
    // Positions are looked up once per save instead of by name for each row; a missing field
    // throws before any row is added.
    const auto indice = [&ds](std::string_view nome) {
        const auto& campos = ds.Fields();
        for (std::size_t i = 0; i < campos.size(); ++i)
            if (fw::MesmoTexto(campos[i].Nome(), nome)) return i;
        throw fw::ENError(fmt::format("Campo {} não encontrado", nome));
    };
    const auto iEmpresa = indice("CODIGOEMPRESA");
    const auto iEstab = indice("CODIGOESTAB");
    const auto iData = indice("DATALCTOCTB");
    const auto iDeb = indice("CONTACTBDEB");
    const auto iCred = indice("CONTACTBCRED");
    const auto iValor = indice("VALORLCTOCTB");
    // Null and 0 both mean that the side has no account.
    const auto temConta = [](const fw::Variant& v) { return !v.IsNull() && v.AsInt64() != 0; };
    // One object serves all the rows, so its values are good only inside the callback.
    fw::Alteracao alteracao;
    ds.LerAlteracoes(
        fw::AlteracoesLidas::SemExclusoes, {iEmpresa, iEstab, iData, iDeb, iCred, iValor}, alteracao, [&] {
            // Only inserted rows count towards the day totals; an edited row adds nothing.
            if (alteracao.tipo != fw::Alteracao::Tipo::Inserido) return true;
            // Indexed by the field's position in the dataset, not by its place in the list of six
            // requested columns.
            const auto& v = alteracao.novos;
            // Nulls become 0 or the default date and value. A row of 50 with only a debit account
            // is added as true, false, 50; one with both accounts as true, true, 50.
            totais.Somar(v[iEmpresa].IsNull() ? 0 : v[iEmpresa].AsInt(),
                         v[iEstab].IsNull() ? 0 : v[iEstab].AsInt(),
                         v[iData].IsNull() ? fw::Data() : v[iData].AsData(), temConta(v[iDeb]),
                         temConta(v[iCred]), v[iValor].IsNull() ? fw::Decimal() : v[iValor].AsDecimal());
            return true;
        });
}

} // namespace vorn
