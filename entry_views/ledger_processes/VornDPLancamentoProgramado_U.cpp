/*
 * Runs one parameter process in two shapes, chosen by the session's mode. In web and batch mode
 * GerarLancamentos reads the template lines by SQL, applies the typed overrides, appends one row
 * per line to a fresh entry module and saves at the end. On a desktop ExecutarProcesso fills the
 * controller and fetches rows into the module DepoisConfigurar created. Both shapes share the
 * session's controller, whose flags outlive this object unless lowered, by the Fim guard in the
 * first shape and by DataModuleDestroy in the second. The options must reach the controller,
 * through ControleLctoProgramado, before the first row is posted.
 */
#include "entry_views/ledger_processes/VornDPLancamentoProgramado_U.h"

#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/accounting/TnUtilControleLctoPadrao.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/accounting/TnUtilFCONT.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

namespace vorn {
namespace {

// Serves twice: alone as the first warning when the template is refused, and as the prefix of the
// exception text when the run fails.
constexpr const char* kProblemaLctoProgramado = "Encontrado problema ao gerar Lançamento Programado.";

// The aliases here are the keys that Param() looks up in the methods below, so renaming one means
// changing both places. The two period dates are open only while pReplicarLcto is 1 and are
// cleared when it is 0. The items declared with visivel = false belong to the runs without an
// entry screen, and DepoisConfigurar shows them there.
const fw::DeclaracaoProcesso kDeclDPLancamentoProgramado{
    .caption = "Lançamentos Contábeis Programados",
    .itens =
        {{.alias = "pCodigoEstab",
          .hint = "Informe as filiais para apuração do imposto estadual",
          .dicionario = "CODIGOESTAB"},
         {.alias = "pReplicarLcto",
          .caption = "Replicar Lançamento",
          .hint = "Informe se deseja replicar os lançamentos para o período selecionado",
          .dicionario = "DICSIMNAO"},
         {.alias = "pDataInicial",
          .caption = "Data Inicial",
          .hint = "Informe a data inicial para replicar o lançamento programado, caso não queira replicar "
                  "favor deixar esta data em branco",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .regras = {.habilitado = "IGUAL(PREPLICARLCTO,1)", .limpar = "IGUAL(PREPLICARLCTO,0)"}},
         {.alias = "pDataFinal",
          .caption = "Data Final",
          .hint = "Informe a data final para replicar o lançamento programado, caso não queira replicar "
                  "favor deixar esta data em branco",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .regras = {.habilitado = "IGUAL(PREPLICARLCTO,1)", .limpar = "IGUAL(PREPLICARLCTO,0)"}},
         {.alias = "pDataLancamento",
          .caption = "Data do Lançamento",
          .hint = "Informe o dia que o laçamento programado será replicado.",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA"},
         {.alias = "pLote", .caption = "Lote", .dicionario = "CODIGOLOTECTB"},
         {.alias = "pTipoLancamento",
          .caption = "Tipo Lançamento",
          .tipo = fw::TipoItemParam::Combo,
          .listaValores = "Lançamento Normal=LN;Lançamento Societário=LS;Lançamento Fiscal=LF"},
         {.alias = "pNumeroDocumento", .caption = "Numero Documento", .tipo = fw::TipoItemParam::Texto},
         {.alias = "pLancamentoProgramado", .dicionario = "CODIGOLCTOPROGESPEC", .visivel = false},
         // An inactive history is refused before the run, as the entry itself would refuse it.
         {.alias = "pCodigoHistCtb",
          .dicionario = "CODIGOHISTCTBATIVO",
          .visivel = false,
          .consulta = {.filtroExtra = [] { return std::string("STATUS = 0"); }}},
         {.alias = "pComplHist",
          .caption = "Complemento",
          .dicionario = "DICSTR250HISTORICO",
          .visivel = false},
         {.alias = "pValorLctoCtb",
          .caption = "Valor R$",
          .hint = "Valor do Lançamento Contábil",
          .dicionario = "DICVALOR",
          .padrao = "0",
          .visivel = false,
          .regras = {.valorForcado = "IF( VAZIO( PVALORLCTOCTB), 0, PVALORLCTOCTB)"}},
         {.alias = "pContaCtbDeb", .caption = "Conta Débito", .dicionario = "CONTACTB", .visivel = false},
         {.alias = "pContaCtbCred", .caption = "Conta Crédito", .dicionario = "CONTACTB", .visivel = false}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "20 Movimentos",
               .caption = "Lançamentos Contábeis Programados",
               .ordem = 40,
               .atalho = "Shift+Ctrl+S"}},
};

// One line of a programmed entry as it will be posted.
struct LinhaLctoProgramado {
    // 0 stands for no account on this side, and GerarLancamentos then writes null to the field
    // instead of 0.
    std::int64_t contaDeb = 0;
    std::int64_t contaCred = 0;
    // Kept as a variant so that a null history in the template reaches the entry as null.
    fw::Variant historico;
    std::string complemento;
    fw::Decimal valor;
    // A value below 1 means the template names no establishment, and the one in the session's
    // selection is used.
    int estab = 0;
};

// Null and 0 come out the same, which suits the callers: for accounts and establishments both mean
// "not given".
std::int64_t InteiroLctoProgramado(const fw::Variant& v) {
    return v.IsNull() ? 0 : v.AsInt64();
}

// A number typed in an item; 0 when empty or not a number.
std::int64_t NumeroItemLctoProgramado(const fw::TnpqParamItem& item) {
    // Blank text is answered before any conversion is tried, and the catch turns text that does
    // not convert into 0. Callers therefore read 0 as "no override" or "no code" and need no error
    // path of their own.
    const auto texto = fw::Trim(item.GetAsString());
    if (texto.empty()) return 0;
    try {
        return item.GetAsInt64();
    } catch (const std::exception&) {
        return 0;
    }
}

// An item without a valid date gives an empty Data rather than an error, so callers can test
// IsNull or pass it on to the controller as it is.
fw::Data DataItemLctoProgramado(const fw::TnpqParamItem& item) {
    const auto data = item.TentarData();
    return data ? *data : fw::Data();
}

// Nobody looks at an entry screen: the browser's runs and the command line's post the entries themselves.
// Read from the process's own session, which is not the current one while the session frees its modules.
bool SemTelaLctoProgramado(const fw::Sessao& sessao) {
    return sessao.Modo() == fw::ModoExecucao::Web || sessao.Modo() == fw::ModoExecucao::Lote;
}

} // namespace

TVornDPLancamentoProgramado::TVornDPLancamentoProgramado(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPLancamentoProgramado) {
    // Runs at each item change, so the three dependent items are worked out again from the
    // session's selection and the company's options, whichever other item changed.
    npqPowerParam().SetOnParamChange([this](fw::TnpqParamItem& item) {
        // Compared in upper case because the aliases are declared in mixed case.
        const auto alias = fw::MaiusculaASCII(item.Alias());
        // The three items follow the company's options; changing one of them does not reset them.
        if (alias == "PLOTE" || alias == "PTIPOLANCAMENTO" || alias == "PNUMERODOCUMENTO") return;
        // An item that closes also loses its value; otherwise a batch or document number typed
        // earlier would still be handed to the controller although the user can no longer see or
        // change it.
        const auto ajustar = [this](const char* nome, bool habilitado) {
            auto& p = Param(nome);
            p.SetHabilitado(habilitado);
            if (!habilitado && !p.Vazio()) p.SetValue({});
        };
        ajustar("pLote", HabilitarParametroLote());
        ajustar("pTipoLancamento", HabilitarTipoLcto());
        ajustar("pNumeroDocumento", HabilitarNumeroDocumento());
    });
}

TVornDPLancamentoProgramado::~TVornDPLancamentoProgramado() = default;

// Closed while no company is selected or the company has no accounting configuration; otherwise
// the answer is the company's own option.
bool TVornDPLancamentoProgramado::HabilitarParametroLote() {
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    if (empresa.IsNull()) return false;
    const auto cfg = fw::ControleCTB().GetCFGEmpresaCtb(static_cast<int>(empresa.AsInt64()));
    return cfg && cfg->UtilLote == "1";
}

bool TVornDPLancamentoProgramado::HabilitarNumeroDocumento() {
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    if (empresa.IsNull()) return false;
    const auto cfg = fw::ControleCTB().GetCFGEmpresaCtb(static_cast<int>(empresa.AsInt64()));
    return cfg && cfg->NumeroDcto == "1";
}

// Needs both a company and the start date of the selected period, because the option is looked up
// as of that date. The helper is obtained from the session, so the company is set again on each
// call before the search; the other way round, the search would run for whatever company was set
// last.
bool TVornDPLancamentoProgramado::HabilitarTipoLcto() {
    const auto& selecao = GetSessao().Selecao();
    const auto empresa = selecao.GetParam("CodigoEmpresa");
    const auto inicio = selecao.GetParam("DataLctoCtb_MAIORIGUAL");
    if (empresa.IsNull() || inicio.IsNull()) return false;
    auto& fcont = fw::UtilFCONT(GetSessao());
    fcont.SetCodigoEmpresa(static_cast<int>(empresa.AsInt64()));
    fcont.ProcurarOpcao(inicio.AsData());
    return !fcont.GetDataOpcao().IsNull();
}

// Fills the controller in two stages. The first applies to both kinds of run; the second, past the
// early return, is for runs without a screen and adds the programmed entry's code, the company and
// the order to generate the period. Items left blank go in as 0, empty text or an empty date, so
// values of an earlier run are overwritten and not kept.
void TVornDPLancamentoProgramado::ControleLctoProgramado() {
    auto& controle = fw::ControleLctoPadrao(GetSessao());
    controle.SetCodigoEstab(static_cast<int>(NumeroItemLctoProgramado(Param("pCodigoEstab"))));
    controle.SetCodigoLote(fw::Trim(Param("pLote").GetAsString()));
    controle.SetTipoLcto(fw::Trim(Param("pTipoLancamento").GetAsString()));
    controle.SetNumeroDocumento(fw::Trim(Param("pNumeroDocumento").GetAsString()));
    controle.SetLancaProg(true);
    controle.SetDataIni(DataItemLctoProgramado(Param("pDataInicial")));
    controle.SetDataFim(DataItemLctoProgramado(Param("pDataFinal")));
    controle.SetDataLanc(DataItemLctoProgramado(Param("pDataLancamento")));
    if (!SemTelaLctoProgramado(GetSessao())) return;
    if (fw::Trim(Param("pReplicarLcto").GetAsString()) != "1") {
        // No replication: the period is the posting day alone, whose month the posted entry stands for.
        const auto dia = DataItemLctoProgramado(Param("pDataLancamento"));
        controle.SetDataIni(dia);
        controle.SetDataFim(dia);
    }
    // On a desktop these are not set here, since there the user picks the rows on the entry screen
    // and no single programmed entry is known in advance.
    controle.SetCodigoLctoProg(static_cast<int>(NumeroItemLctoProgramado(Param("pLancamentoProgramado"))));
    controle.SetGerarPeriodo(true);
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    controle.SetCodigoEmpresa(empresa.IsNull() ? 0 : static_cast<int>(empresa.AsInt64()));
}

// Prepares one of the two shapes. Without a screen the programmed entry becomes a visible,
// required item and the override items appear; no entry module is created yet, because
// GerarLancamentos builds its own for each run. On a desktop the module is created now, ready for
// ExecutarProcesso to fetch into.
void TVornDPLancamentoProgramado::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    if (SemTelaLctoProgramado(GetSessao())) {
        Param("pLancamentoProgramado").SetVisivel(true);
        Param("pLancamentoProgramado").SetRequerido(true);
        for (const char* alias :
             {"pCodigoHistCtb", "pComplHist", "pValorLctoCtb", "pContaCtbDeb", "pContaCtbCred"})
            Param(alias).SetVisivel(true);
        return;
    }
    auto& controle = fw::ControleLctoPadrao(GetSessao());
    // The flag is up while the module is being created and is lowered straight after;
    // ControleLctoProgramado raises it again when the process is run.
    controle.SetLancaProg(true);
    CriarDetalhe();
    controle.SetLancaProg(false);
}

void TVornDPLancamentoProgramado::CriarDetalhe() {
    // The smart pointer owns the module and the raw pointer is a typed view of it. If the
    // registered class is of another type the cast gives nullptr and the method throws, so a
    // successful return leaves FDMLctoCtbTe usable.
    FDMLctoCtbTePtr = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb(true));
    FDMLctoCtbTe = dynamic_cast<TVornDMLctoCtb*>(FDMLctoCtbTePtr.get());
    if (!FDMLctoCtbTe)
        throw fw::ENError(fmt::format("A classe {} não é um módulo de lançamentos contábeis.",
                                      fw::PegarNomeClasseLctoCtb(true)));
}

void TVornDPLancamentoProgramado::DataModuleDestroy() {
    TnDMPowerParam::DataModuleDestroy();
    // The raw view is dropped before its owner, so DMLctoCtbTe() cannot hand out a pointer to a
    // freed module.
    FDMLctoCtbTe = nullptr;
    FDMLctoCtbTePtr.reset();
    // Entries typed later in the same session would otherwise still be treated by the controller
    // as programmed ones.
    if (!SemTelaLctoProgramado(GetSessao())) fw::ControleLctoPadrao(GetSessao()).SetLancaProg(false);
}

// A blank start date means there is no period to check and the method ends after the inherited
// validation. Otherwise the start must lie in the selected period and the posting date between
// start and final date, equal dates being accepted. With a selection of 01/01 to 31/03, start
// 10/01, posting 15/01 and final 28/02 pass; a start of 05/04 is refused as later than 31/03.
void TVornDPLancamentoProgramado::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (fw::Trim(Param("pDataInicial").GetAsString()).empty()) return;
    const auto& selecao = GetSessao().Selecao();
    // A limit missing from the selection becomes an empty date, so the comparisons below need no
    // null test.
    const auto limite = [&selecao](const char* nome) {
        const auto v = selecao.GetParam(nome);
        return v.IsNull() ? fw::Data() : v.AsData();
    };
    const auto a = limite("DataLctoCtb_MAIORIGUAL");
    const auto b = limite("DataLctoCtb_MENORIGUAL");
    const auto i = DataItemLctoProgramado(Param("pDataInicial"));
    const auto f = DataItemLctoProgramado(Param("pDataFinal"));
    const auto l = DataItemLctoProgramado(Param("pDataLancamento"));
    if (i < a || i > b)
        throw fw::EnParam("pDataInicial",
                          fmt::format("A data do lançamento está fora do período selecionado!\r\nO mesmo "
                                      "compreende de {} a {}.",
                                      a.ToString(), b.ToString()));
    if (i > l)
        throw fw::EnParam("pDataLancamento", "A Data do Lançamento deve ser maior que a Data Inicial!");
    if (i > f) throw fw::EnParam("pDataFinal", "A Data do Inicial deve ser menor que a Data Final!");
    if (f < l) throw fw::EnParam("pDataLancamento", "A Data do Lançamento deve ser menor que a Data Final!");
}

// Without a screen a failure is turned into an error message in the result tree and the method
// returns normally, so a caller cannot tell failure from success by an exception. EAbort is the
// exception to this: it passes through unchanged and is not reported as an error.
void TVornDPLancamentoProgramado::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (SemTelaLctoProgramado(GetSessao())) {
        try {
            GerarLancamentos();
        } catch (const fw::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            MsgTree(fw::TipoMensagem::Erro, fmt::format("{} {}", kProblemaLctoProgramado, e.what()));
        }
        return;
    }
    // The entries are posted on the entry screen, each replicated by the controller as it is posted.
    ControleLctoProgramado();
    // Rows whose code is null are left out along with those holding 0, since in SQL a comparison
    // with null is not true.
    if (FDMLctoCtbTe) FDMLctoCtbTe->FetchRegistros("CODIGOLCTOPROG <> :pSemProgramado", {}, {fw::Variant(0)});
}

// Works in three steps: read the overrides, read and check the template lines, then post them into
// a new module. Nothing reaches the database before the final Salvar, so leaving at an earlier
// point writes no entry.
void TVornDPLancamentoProgramado::GerarLancamentos() {
    auto& sessao = GetSessao();
    const auto empresaSel = sessao.Selecao().GetParam("CodigoEmpresa");
    const int empresa = empresaSel.IsNull() ? 0 : static_cast<int>(empresaSel.AsInt64());
    const auto estabSel = sessao.Selecao().GetParam("CodigoEstab");
    const int estabSelecao = estabSel.IsNull() ? 0 : static_cast<int>(estabSel.AsInt64());
    const auto programado = NumeroItemLctoProgramado(Param("pLancamentoProgramado"));

    // Overrides of the template lines.
    fw::Decimal valor;
    // Text that is not a number ends as zero, and zero means "use the template's value" from here
    // on.
    if (const auto texto = fw::Trim(Param("pValorLctoCtb").GetAsString()); !texto.empty()) {
        try {
            valor = Param("pValorLctoCtb").GetAsDecimal();
        } catch (const std::exception&) {
            valor = {};
        }
    }
    const auto historico = fw::Trim(Param("pCodigoHistCtb").GetAsString());
    const auto complemento = fw::Trim(Param("pComplHist").GetAsString());
    const auto contaDeb = NumeroItemLctoProgramado(Param("pContaCtbDeb"));
    const auto contaCred = NumeroItemLctoProgramado(Param("pContaCtbCred"));
    // A value or an account describes a single posting, so it narrows the run to the template's
    // lowest sequence. For a template with sequences 1, 2 and 3, typing the value 150 posts
    // sequence 1 with 150; typing a history or complement alone still posts all three, each with
    // that text.
    const bool soPrimeira = !valor.IsZero() || contaDeb != 0 || contaCred != 0;

    std::string sql = "SELECT L.CODIGOLCTOPROG, L.SEQUENCIA, L.CONTACTBDEB, L.CONTACTBCRED, L.CODIGOHISTCTB, "
                      "L.VALORLCTOCTB, L.CODIGOESTAB, L.COMPLHIST FROM TABLCTOCTBPROGESPECDET L WHERE "
                      "L.CODIGOLCTOPROG = :pProg AND L.CODIGOEMPRESA = :pEmpresa";
    // The values follow the order in which the parameters appear in the text: programmed entry,
    // company, then company and programmed entry again for the subquery. Changing the SQL means
    // changing this order as well.
    std::vector<fw::Variant> valores{fw::Variant(static_cast<long long>(programado)), fw::Variant(empresa)};
    if (soPrimeira) {
        sql += " AND L.SEQUENCIA = (SELECT MIN(L2.SEQUENCIA) FROM TABLCTOCTBPROGESPECDET L2 WHERE "
               "L2.CODIGOEMPRESA = :pEmpresa2 AND L2.CODIGOLCTOPROG = :pProg2)";
        valores.emplace_back(empresa);
        valores.emplace_back(static_cast<long long>(programado));
    }
    sql += " ORDER BY L.SEQUENCIA, L.VALORLCTOCTB";
    const auto rs = fw::ExecutarSQLRO(sessao.GetConexao(), sql, valores);

    std::vector<LinhaLctoProgramado> linhas;
    bool valorInvalido = false;
    for (const auto& r : rs->Linhas()) {
        // A null value counts as zero and is refused too. A template line of 0 stops the run even
        // when the user typed 100, because the test looks at the line before the override is
        // applied.
        const fw::Decimal proprio = r[5].IsNull() ? fw::Decimal() : r[5].AsDecimal();
        // The lines' own values are checked, whatever the override.
        if (proprio <= fw::Decimal()) valorInvalido = true;
        // The row is read by position, so the indexes are tied to the SELECT list: 2 and 3 are the
        // accounts, 4 the history, 5 the value, 6 the establishment and 7 the complement.
        LinhaLctoProgramado linha{
            .contaDeb = contaDeb != 0 ? contaDeb : InteiroLctoProgramado(r[2]),
            .contaCred = contaCred != 0 ? contaCred : InteiroLctoProgramado(r[3]),
            .historico = historico.empty() ? r[4] : fw::Variant(Param("pCodigoHistCtb").GetAsInt64()),
            .complemento =
                complemento.empty() ? (r[7].IsNull() ? std::string() : r[7].AsString()) : complemento,
            .valor = valor.IsZero() ? proprio : valor,
            .estab = static_cast<int>(InteiroLctoProgramado(r[6]))};
        linhas.push_back(std::move(linha));
    }
    // One bad line refuses the whole template, and so does a template with no lines. The return
    // comes before the controller is touched and before any module exists, so there is nothing to
    // undo.
    if (linhas.empty() || valorInvalido) {
        MsgTree(fw::TipoMensagem::Aviso, kProblemaLctoProgramado);
        MsgTree(fw::TipoMensagem::Aviso,
                "Não é permitido lançamento a débito e crédito menor ou igual a zero!");
        MsgTree(fw::TipoMensagem::Aviso,
                "Verifique se há lançamentos e/ou os valores estejam maior que zero.");
        return;
    }

    auto& controle = fw::ControleLctoPadrao(sessao);
    // Whatever happens, later typed entries are not replicated with this run's options.
    struct Fim {
        // The destructor does the resetting so that it happens on a normal end, on an exception
        // from a post and on an abort alike.
        fw::TnUtilControleLctoPadrao& c;
        ~Fim() {
            c.SetGerarPeriodo(false);
            c.SetLancaProg(false);
            c.LimparChaveOld();
        }
    } fim{controle};
    // Cleared at the start as well as at the end, so this run does not meet a key left by entries
    // posted earlier in the session.
    controle.LimparChaveOld();

    auto dmPtr = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb(true));
    auto* dm = dynamic_cast<TVornDMLctoCtb*>(dmPtr.get());
    if (!dm)
        throw fw::ENError(fmt::format("A classe {} não é um módulo de lançamentos contábeis.",
                                      fw::PegarNomeClasseLctoCtb(true)));
    // A condition that matches nothing opens the dataset with its columns and no rows, ready for
    // Append.
    dm->FetchRegistros("1 = 0");
    auto& ds = dm->CDS();
    const auto dataLancamento = DataItemLctoProgramado(Param("pDataLancamento"));
    const auto numeroDocumento = Param("pNumeroDocumento").GetAsString();
    // The module hands each posted row to the controller, which appends and posts its replicas.
    ControleLctoProgramado();
    controle.SetCdsLctoProg(ds);
    for (const auto& linha : linhas) {
        // Asked before each line is appended; if it throws, Salvar is not reached and the rows
        // posted so far exist in memory only.
        VerificarCancelamento();
        ds.Append();
        const auto gravar = [&ds](const char* campo, fw::Variant v) {
            ds.FieldByName(campo).SetValue(std::move(v));
        };
        gravar("CODIGOEMPRESA", fw::Variant(empresa));
        // A template line with establishment 0 or null, run with establishment 3 selected, is
        // posted to 3; a line that names 5 stays in 5.
        gravar("CODIGOESTAB", fw::Variant(linha.estab >= 1 ? linha.estab : estabSelecao));
        gravar("CODIGOLCTOPROG", fw::Variant(static_cast<long long>(programado)));
        // Left untouched when blank, so whatever the module filled in on Append stands.
        if (!numeroDocumento.empty()) gravar("NUMERODCTO", fw::Variant(numeroDocumento));
        gravar("DATALCTOCTB", dataLancamento.IsNull() ? fw::Variant() : fw::Variant(dataLancamento));
        gravar("CONTACTBDEB",
               linha.contaDeb == 0 ? fw::Variant() : fw::Variant(static_cast<long long>(linha.contaDeb)));
        gravar("CONTACTBCRED",
               linha.contaCred == 0 ? fw::Variant() : fw::Variant(static_cast<long long>(linha.contaCred)));
        gravar("VALORLCTOCTB", fw::Variant(linha.valor));
        gravar("CODIGOHISTCTB", linha.historico);
        gravar("COMPLHIST", linha.complemento.empty() ? fw::Variant() : fw::Variant(linha.complemento));
        gravar("TIPOLANCAMENTO", fw::Variant("LN"));
        ds.Post();
    }
    // Every entry and replica of the run, or none.
    dm->Salvar();
    MsgTree(fw::TipoMensagem::Informacao2, "Operação concluída com Sucesso!");
    MsgTree(fw::TipoMensagem::Informacao2,
            fmt::format("Lançamento Programado gerado: {}.", Param("pLancamentoProgramado").GetAsString()));
}

// A static object, so the class is registered by name, with its menu actions, when the program
// loads.
static const fw::RegistrarClasse<TVornDPLancamentoProgramado> regDPLancamentoProgramado{
    "TVornDPLancamentoProgramado", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLancamentoProgramado, "TVornDPLancamentoProgramado")};

} // namespace vorn
