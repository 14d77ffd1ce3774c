/*
 * Fills an editable grid from accounting entries, lets the user complete the Q100 columns row by
 * row or in bulk, and writes the marked rows back. A run goes from ValidarDado to
 * ExecutarProcesso, and Recarregar then loads a list keyed by entry and hands it to
 * PreencherGrade. The save walks the same path backwards: MontarListaGravar turns marked rows into
 * a list, the writer stores it, and Recarregar refills the grid. The grid, its cursor and its
 * filter are shared by all these steps, so methods that walk it post a pending edit or switch the
 * filter first. The pending-changes flag is raised by each post outside a fill and lowered after a
 * reload.
 */
#include "core/rural_cash_book/VornDPGerarLancamentosQ100_U.h"

#include "core/rural_cash_book/GerarLancamentosQ100CarregarDados.h"
#include "core/rural_cash_book/GerarLancamentosQ100GravarDados.h"
#include "core/rural_cash_book/SugestaoParticipanteQ100.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Filtros.h"
#include "framework/dm/AberturaLctoCtb.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnAction.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vorn {
namespace {

// Builds one required date parameter, so that the start and end dates differ only in alias and
// caption.
fw::ItemParam ItemDataQ100(const char* alias, const char* caption) {
    return {.alias = alias,
            .caption = caption,
            .tipo = fw::TipoItemParam::Data,
            .dicionario = "DICDATA",
            .requerido = true};
}

// Single description of the parameters, the result grid and the menu entry. The aliases and column
// names are plain strings that Param() and FieldByName() look up again below, so renaming one here
// means renaming it in every method that uses it.
const fw::DeclaracaoProcesso kDeclDPGerarLancamentosQ100{
    .caption = "Gerar Lançamentos Q100",
    .itens =
        {{.alias = "pCodigoEmpresa", .caption = "Empresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab",
          .caption = "Filial",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CODIGOESTAB"},
         ItemDataQ100("pDataInicial", "Data Inicial"),
         ItemDataQ100("pDataFinal", "Data Final"),
         {.alias = "pContaCtb",
          .caption = "Conta Contábil",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CONTACTB"},
         {.alias = "pCodigoHistCtb", .caption = "Histórico", .dicionario = "CODIGOHISTCTB"},
         {.alias = "pCodigoOrigLctoCtb", .caption = "Origem Lançamento", .tipo = fw::TipoItemParam::Texto},
         {.alias = "pChaveLcto",
          .caption = "Chave Lançamento",
          .tipo = fw::TipoItemParam::Inclusao,
          .consulta = {.classe = "TVornDCLctoCtbEmp", .camposChave = "ChaveLctoCtb"}},
         {.alias = "pCodigoUsuario", .caption = "Usuário", .dicionario = "CODIGOUSUARIO"}},
    .resultados =
        {{.nome = TVornDPGerarLancamentosQ100::kResultado,
          .campos =
              {{.nome = "GRAVAR", .caption = "Seleção", .dicionario = "DICSELECIONADO"},
               {.nome = "CODIGOEMPRESA", .tipo = fw::TipoCampo::Integer, .caption = "Empresa"},
               {.nome = "CHAVELCTOCTB", .tipo = fw::TipoCampo::Largeint, .caption = "Chave Lançamento"},
               {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Integer, .caption = "Filial"},
               {.nome = "RAZAOSOCIAL",
                .tipo = fw::TipoCampo::String,
                .tamanho = 111,
                .caption = "Razão Social"},
               {.nome = "DATALCTOCTB", .tipo = fw::TipoCampo::Date, .caption = "Data"},
               {.nome = "CONTACTBDEB", .tipo = fw::TipoCampo::Largeint, .caption = "Débito"},
               {.nome = "CONTACTBCRED", .tipo = fw::TipoCampo::Largeint, .caption = "Crédito"},
               fw::CampoValorResultado("VALORLCTOCTB", "Valor"),
               {.nome = "CODIGOHISTCTB", .tipo = fw::TipoCampo::Integer, .caption = "Histórico"},
               {.nome = "DESCRHISTCTB",
                .tipo = fw::TipoCampo::String,
                .tamanho = 400,
                .caption = "Descrição Histórico"},
               {.nome = "CODIGOIMOVEL", .caption = "Código Imóvel", .dicionario = "CODIGOIMOVELRURAL"},
               {.nome = "ORIGEMRECURSO", .caption = "Origem Recurso", .dicionario = "ORIGEMRECURSOQ100"},
               {.nome = "CODIGOCONTABANCARIA",
                .caption = "Conta Bancária",
                .dicionario = "CODIGOCONTABANCARIA"},
               {.nome = "TIPODOCUMENTO", .caption = "Tipo Documento", .dicionario = "TIPODOCUMENTOQ100"},
               {.nome = "TIPOLANCAMENTO", .caption = "Tipo Lançamento", .dicionario = "TIPOLANCAMENTOQ100"},
               {.nome = "CODIGOPESSOA", .caption = "Participante", .dicionario = "CODIGOPESSOA"},
               {.nome = "CHAVEQ100", .tipo = fw::TipoCampo::Largeint, .caption = "Registro Q100"}},
          .totaisGrade = false,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                        .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = "Gerar Lançamentos Q100",
               .ordem = 100}},
};

// Asked by AbrirCadastroLCTOCTB after the entry form was opened, since the grid may then show
// outdated entries.
constexpr const char* kPerguntaRecarregarQ100 =
    "Os lançamentos podem ter sido alterados. Deseja listar os lançamentos novamente?";

// The Q100 columns the user fills, replicates and saves.
constexpr std::array<const char*, 6> kCamposQ100{"CODIGOIMOVEL",  "ORIGEMRECURSO",  "CODIGOCONTABANCARIA",
                                                 "TIPODOCUMENTO", "TIPOLANCAMENTO", "CODIGOPESSOA"};

// 0 is no value for a code.
bool CodigoAusenteQ100(const fw::TnField& campo) {
    // Null, blank and zero all count as missing: " 0 " is trimmed to "0" and is absent, while "10"
    // is present. The comparison is on text, so it serves fields of different types.
    if (campo.IsNull()) return true;
    const auto texto = fw::Trim(campo.AsString());
    return texto.empty() || texto == "0";
}

// Origin 111 is the one value that makes a bank account mandatory in CamposNaoPreenchidos and lets
// MontarListaGravar pass an account to the writer.
bool OrigemBancariaQ100(const fw::TnClientDataSet& ds) {
    return fw::Trim(ds.FieldByName("ORIGEMRECURSO").AsString()) == "111";
}

// The separator is chosen by whether the text is still empty, so no comma leads or trails: "Origem
// Recurso" and "Participante" give "Origem Recurso, Participante". An empty list gives an empty
// text.
std::string JuntarCamposQ100(const std::vector<std::string>& campos) {
    std::string texto;
    for (const auto& c : campos)
        texto += (texto.empty() ? "" : ", ") + c;
    return texto;
}

// The loaded structures use 0 for "no code", the grid uses null. This maps 0 to null on the way
// in; the lambda inteiro in MontarListaGravar maps null back to 0 on the way out.
fw::Variant CodigoOuNuloQ100(std::int64_t v) {
    return v == 0 ? fw::Variant() : fw::Variant(v);
}

} // namespace

// Sets up the tab, the actions and the grid rules once; the rows come later, with each run.
TVornDPGerarLancamentosQ100::TVornDPGerarLancamentosQ100(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPGerarLancamentosQ100) {
    CriarTab("tabQ100", "Lançamentos");
    SetActionGravar(true);
    SetActionCancelar(true);
    // Adds an action and publishes it for the result grid in one step. The callback is moved into
    // the handler, which owns it from then on, and the action argument is ignored because the
    // callbacks work on the grid's current state.
    auto acao = [this](const char* nome, const char* caption, const char* hint, std::function<void()> fn) {
        AddAction(nome, caption, [fn = std::move(fn)](fw::TnAction&) { fn(); }).SetHint(hint);
        PublicarAcaoResultado(nome);
    };
    acao("ActMarcarTodosCloud", "Marcar todos", "Marcar todos os registros", [this] { MarcarTodos(true); });
    acao("ActDesmarcarTodosCloud", "Desmarcar Todos", "Desmarcar todos os registros",
         [this] { MarcarTodos(false); });
    acao("nActReplicarCampos", "Replicar para todos os lançamentos", "Replicar Campos",
         [this] { ReplicarParaTodos(); });
    acao("nActAplicarConfiguracaoColuna", "Aplicar Configuração para coluna selecionada...",
         "Aplicar Configuração para coluna selecionada",
         [this] { AplicarConfiguracaoColuna(CampoSelecionado()); });
    // Added outside the helper because it needs the returned action to set a shortcut, and it has
    // no hint.
    auto& abrir = AddAction("nActAbrirCadastro", "Abrir Lançamento Contábil",
                            [this](fw::TnAction&) { AbrirCadastroLCTOCTB(); });
    abrir.SetAtalho("Ctrl+Enter");
    PublicarAcaoResultado("nActAbrirCadastro");
    auto& grade = Grade();
    // Columns that come from the accounting entry are locked. The mark and the Q100 columns stay
    // editable, as those are what the save takes from the user.
    for (const char* nome : {"CODIGOEMPRESA", "CHAVELCTOCTB", "CODIGOESTAB", "RAZAOSOCIAL", "DATALCTOCTB",
                             "CONTACTBDEB", "CONTACTBCRED", "VALORLCTOCTB", "CODIGOHISTCTB", "DESCRHISTCTB"})
        grade.FieldByName(nome).SetReadOnly(true);
    // Hidden from the user but still needed: it carries the key of an existing Q100 record from
    // the load to the writer, and is null when there is none.
    grade.FieldByName("CHAVEQ100").SetVisible(false);
    // Each post counts as a user change, including those made by MarcarTodos and ReplicarDados.
    // Posts made while PreencherGrade runs are excluded through preenchendo_.
    grade.SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (!preenchendo_) SetTemAlteracao(true);
    });
}

// Runs the inherited checks first, then requires both dates to parse before comparing them. A
// period of one day, with equal dates, is accepted.
void TVornDPGerarLancamentosQ100::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    const auto inicio = Param("pDataInicial").TentarData();
    const auto fim = Param("pDataFinal").TentarData();
    if (!inicio) throw fw::EnParam("pDataInicial", "Informe uma data válida.");
    if (!fim) throw fw::EnParam("pDataFinal", "Informe uma data válida.");
    if (*inicio > *fim)
        throw fw::EnParam("pDataFinal", "A data final deve ser maior ou igual à data inicial.");
}

// Reads the parameters afresh on each call and trims the texts. Both dates must already parse,
// which ValidarDado establishes for a run, because the optional values are dereferenced here.
TParamGerarQ100 TVornDPGerarLancamentosQ100::CarregarParametros() {
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    return {.CodigoEmpresa = fw::InteiroOuZero(texto("pCodigoEmpresa")),
            .CodigoEstab = texto("pCodigoEstab"),
            .DataInicial = *Param("pDataInicial").TentarData(),
            .DataFinal = *Param("pDataFinal").TentarData(),
            .ContaCtb = texto("pContaCtb"),
            .CodigoHistCtb = texto("pCodigoHistCtb"),
            .CodigoOrigLctoCtb = texto("pCodigoOrigLctoCtb"),
            .ChaveLctoCtb = texto("pChaveLcto"),
            .CodigoUsuario = texto("pCodigoUsuario")};
}

void TVornDPGerarLancamentosQ100::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    // The returned list, not the grid, decides which warnings follow, so a filter on the grid has
    // no influence on them.
    const auto dados = Recarregar();
    const auto params = CarregarParametros();
    if (dados.empty()) {
        MsgTree(fw::TipoMensagem::Aviso,
                "Nenhum lançamento contábil foi encontrado para os filtros informados.");
        return;
    }
    // Without a person group no participant can be suggested: said, not hidden.
    const auto semGrupo = std::count_if(dados.begin(), dados.end(),
                                        [](const auto& d) { return d.second.CODIGOGRUPESSOA == 0; });
    if (semGrupo > 0)
        MsgTree(fw::TipoMensagem::Aviso, fmt::format("A configuração do plano de contas da empresa {} não "
                                                     "informa o grupo de pessoas: o participante "
                                                     "não foi sugerido para {} lançamento(s).",
                                                     params.CodigoEmpresa, semGrupo));
}

// Common path of the run, the save, the cancel and the return from the entry form. It replaces the
// whole grid content, so edits not yet stored are dropped.
ListaDadosQ100 TVornDPGerarLancamentosQ100::Recarregar() {
    const auto params = CarregarParametros();
    // Comes before the load, so if it throws, the grid still holds its previous rows.
    GetSessao().ExigirEmpresa(params.CodigoEmpresa);
    auto dados = TnCarregarDadosLancamentosQ100(GetSessao().GetConexao())
                     .Inicializar(params)
                     .CarregarLancamentos()
                     .CarregarListaDados();
    PreencherGrade(dados);
    // Lowered only after the fill has succeeded: the rows now equal what was loaded, so nothing is
    // pending.
    SetTemAlteracao(false);
    return dados;
}

// Rebuilds the grid from the list, one posted row per entry, and leaves the cursor on the first
// row.
void TVornDPGerarLancamentosQ100::PreencherGrade(const ListaDadosQ100& dados) {
    auto& grade = Grade();
    const SugestaoParticipanteQ100 sugestao(GetSessao().GetConexao(), CarregarParametros().CodigoEmpresa);
    // Keeps the AfterPost handler from taking the posts below for user edits.
    preenchendo_ = true;
    const bool filtrado = grade.Filtered();
    // The filter is off while rows are replaced, so that it cannot interfere with clearing and
    // appending. The earlier state is put back on success and on failure.
    grade.SetFiltered(false);
    try {
        grade.EmptyDataSet();
        for (const auto& [chave, d] : dados) {
            grade.Append();
            const auto campo = [&](const char* nome, const fw::Variant& v) {
                fw::GravarAutomatico(grade.FieldByName(nome), v);
            };
            // Rows start unmarked, so after a reload the user has to mark again what should be
            // saved.
            campo("GRAVAR", fw::Variant(0));
            campo("CODIGOEMPRESA", fw::Variant(d.CODIGOEMPRESA));
            campo("CODIGOESTAB", fw::Variant(d.CODIGOESTAB));
            campo("CHAVELCTOCTB", fw::Variant(d.CHAVELCTOCTB));
            campo("DATALCTOCTB", fw::Variant(d.DATALCTOCTB));
            // An entry may lack one side: a debit of 0 becomes an empty cell instead of an account
            // 0.
            campo("CONTACTBDEB", CodigoOuNuloQ100(d.CONTACTBDEB));
            campo("CONTACTBCRED", CodigoOuNuloQ100(d.CONTACTBCRED));
            campo("VALORLCTOCTB", fw::Variant(d.VALORLCTOCTB));
            campo("CODIGOHISTCTB", CodigoOuNuloQ100(d.CODIGOHISTCTB));
            // The column shows one text built from the history's description and the entry's own
            // complement.
            campo("DESCRHISTCTB", fw::Variant(fw::MontarHist(d.DESCRHISTCTB, d.COMPLHIST)));
            campo("RAZAOSOCIAL", fw::Variant(d.RAZAOSOCIAL));
            campo("ORIGEMRECURSO", d.ORIGEMRECURSO.empty() ? fw::Variant() : fw::Variant(d.ORIGEMRECURSO));
            // Document and entry type are passed on without the zero-to-null step; a 0 here still
            // counts as missing in CamposNaoPreenchidos.
            campo("TIPODOCUMENTO", fw::Variant(d.TIPODOCUMENTO));
            campo("TIPOLANCAMENTO", fw::Variant(d.TIPOLANCAMENTO));
            campo("CHAVEQ100", CodigoOuNuloQ100(d.CHAVEQ100));
            campo("CODIGOIMOVEL", CodigoOuNuloQ100(d.CODIGOIMOVEL));
            // The account is text in the loaded data but a number in the grid. Empty text leaves
            // the cell null, as converting it would throw.
            if (!d.CODIGOCONTABANCARIA.empty())
                campo("CODIGOCONTABANCARIA", fw::Variant(std::stoll(d.CODIGOCONTABANCARIA)));
            // A stored participant wins. Only when it is 0 is one looked up, from the person
            // group, the customer and supplier account ranges and the entry's debit and credit
            // accounts.
            auto pessoa = d.CODIGOPESSOA != 0 ? std::optional<std::int64_t>(d.CODIGOPESSOA)
                                              : sugestao.TryGetPessoa({.grupo = d.CODIGOGRUPESSOA,
                                                                       .clienteIni = d.INTCONTACLIINI,
                                                                       .clienteFim = d.INTCONTACLIFIM,
                                                                       .fornecedorIni = d.INTCONTAFORINI,
                                                                       .fornecedorFim = d.INTCONTAFORFIM},
                                                                      d.CONTACTBDEB, d.CONTACTBCRED);
            // Without a suggestion the cell stays null, and the row cannot be saved until the user
            // fills in the participant.
            if (pessoa) campo("CODIGOPESSOA", fw::Variant(*pessoa));
            grade.Post();
        }
    } catch (...) {
        // Catches everything so the flag is always reset: left true, later user edits would no
        // longer be recorded as pending changes. The exception then goes on to the caller.
        preenchendo_ = false;
        grade.SetFiltered(filtrado);
        throw;
    }
    preenchendo_ = false;
    grade.SetFiltered(filtrado);
    grade.First();
}

// Works on the current row and reads its company and key into locals before the form opens.
void TVornDPGerarLancamentosQ100::AbrirCadastroLCTOCTB() {
    auto& g = Grade();
    if (g.RecordCount() == 0 || g.FieldByName("CHAVELCTOCTB").IsNull()) return;
    const auto empresa = g.FieldByName("CODIGOEMPRESA").AsInt64();
    const auto chave = g.FieldByName("CHAVELCTOCTB").AsInt64();
    GetSessao().ExigirEmpresa(empresa);
    // If the form reports false there is no question and no reload.
    if (!fw::AbrirLctoCtbPorChave(empresa, chave)) return;
    // The answer is the index in the button list, so 0 is "Sim"; changing the button order would
    // invert the choice.
    if (fw::nMessageDlg(kPerguntaRecarregarQ100, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "GerarLancamentosQ100Recarregar") == 0)
        Recarregar();
}

void TVornDPGerarLancamentosQ100::MarcarTodos(bool valor) {
    auto& grade = Grade();
    // Posts a row still being edited, so its values are kept before the walk moves the cursor.
    if (grade.EmEdicao()) grade.Post();
    for (grade.First(); !grade.Eof(); grade.Next()) {
        grade.Edit();
        grade.FieldByName("GRAVAR").SetValue(fw::Variant(valor ? 1 : 0));
        grade.Post();
    }
    grade.First();
}

// Looks only at the current row and does not move the cursor, so MontarListaGravar can call it
// inside its own loop. An empty result means the row is complete.
std::vector<std::string> TVornDPGerarLancamentosQ100::CamposNaoPreenchidos() {
    auto& g = Grade();
    std::vector<std::string> faltando;
    if (CodigoAusenteQ100(g.FieldByName("CODIGOIMOVEL"))) faltando.emplace_back("Código Imóvel");
    // The origin is tested for blank text only, unlike the codes around it, where 0 is also
    // missing.
    if (fw::Trim(g.FieldByName("ORIGEMRECURSO").AsString()).empty()) faltando.emplace_back("Origem Recurso");
    // With origin 111 and account 0 the row is incomplete; with another origin the same empty
    // account is accepted.
    if (OrigemBancariaQ100(g) && CodigoAusenteQ100(g.FieldByName("CODIGOCONTABANCARIA")))
        faltando.emplace_back("Conta Bancária");
    if (CodigoAusenteQ100(g.FieldByName("TIPODOCUMENTO"))) faltando.emplace_back("Tipo Documento");
    if (CodigoAusenteQ100(g.FieldByName("TIPOLANCAMENTO"))) faltando.emplace_back("Tipo Lançamento");
    if (CodigoAusenteQ100(g.FieldByName("CODIGOPESSOA"))) faltando.emplace_back("Participante");
    return faltando;
}

// Collects the marked and complete rows, keyed by entry, and throws instead of returning an empty
// list.
ListaDadosQ100 TVornDPGerarLancamentosQ100::MontarListaGravar() {
    auto& g = Grade();
    ListaDadosQ100 lista;
    bool algumMarcado = false;
    const bool filtrado = g.Filtered();
    // Rows marked earlier but hidden by the current filter must be saved too, so the walk covers
    // the whole grid.
    g.SetFiltered(false);
    const auto inteiro = [&](const char* nome) {
        const auto& f = g.FieldByName(nome);
        return f.IsNull() ? std::int64_t{0} : f.AsInt64();
    };
    for (g.First(); !g.Eof(); g.Next()) {
        // A null mark reads as 0 through inteiro, so such a row is skipped like an unmarked one.
        if (inteiro("GRAVAR") != 1) continue;
        // Set before the completeness check, so that "nothing marked" can be told apart from
        // "marked but all incomplete" at the end.
        algumMarcado = true;
        const auto faltando = CamposNaoPreenchidos();
        if (!faltando.empty()) {
            MsgTree(fw::TipoMensagem::Aviso,
                    fmt::format(
                        "O registro com chave de lançamento {} não foi gravado. Alguns campos precisam ser "
                        "preenchidos: {}.",
                        inteiro("CHAVELCTOCTB"), JuntarCamposQ100(faltando)));
            // One incomplete row does not stop the others: it gets its own warning and the walk
            // goes on.
            continue;
        }
        TDadosQ100 d{.CODIGOEMPRESA = inteiro("CODIGOEMPRESA"),
                     .CHAVELCTOCTB = inteiro("CHAVELCTOCTB"),
                     .CHAVEQ100 = inteiro("CHAVEQ100"),
                     .CODIGOIMOVEL = inteiro("CODIGOIMOVEL"),
                     .ORIGEMRECURSO = fw::Trim(g.FieldByName("ORIGEMRECURSO").AsString()),
                     .TIPODOCUMENTO = inteiro("TIPODOCUMENTO"),
                     .TIPOLANCAMENTO = inteiro("TIPOLANCAMENTO"),
                     .CODIGOPESSOA = inteiro("CODIGOPESSOA")};
        // An account left in the grid from an earlier choice is not passed on when the origin is
        // no longer 111; the text stays empty then.
        if (d.ORIGEMRECURSO == "111") d.CODIGOCONTABANCARIA = std::to_string(inteiro("CODIGOCONTABANCARIA"));
        lista.insert_or_assign(d.CHAVELCTOCTB, std::move(d));
    }
    // Restored before the two checks below, so the user's filter is back even when they throw.
    g.SetFiltered(filtrado);
    g.First();
    if (!algumMarcado) throw fw::ENError("Não há registros selecionados para gravar.");
    if (lista.empty()) throw fw::ENError("Nenhum registro foi gravado.");
    return lista;
}

// Posts the open row, builds the list, writes it and reloads. An ENError on the way ends in the
// message tree and skips the reload.
void TVornDPGerarLancamentosQ100::SalvarLancamentosQ100() {
    auto& g = Grade();
    if (g.EmEdicao()) g.Post();
    // Zero visible rows under a filter does not mean an empty grid, as marked rows may be hidden.
    // Only an unfiltered empty grid ends here.
    if (g.RecordCount() == 0 && !g.Filtered()) return;
    // Cleared before the list is built, because MontarListaGravar adds its warnings about skipped
    // rows to the same tree.
    ControleMensagem().Limpar();
    try {
        const auto lista = MontarListaGravar();
        const auto empresa = CarregarParametros().CodigoEmpresa;
        // Rows carry their own company, which may differ from the parameter if that was changed
        // after the listing. Such rows are checked before anything is written.
        for (const auto& [chave, d] : lista)
            if (d.CODIGOEMPRESA != empresa) GetSessao().ExigirEmpresa(d.CODIGOEMPRESA);
        TnGravarDadosQ100(GetSessao().GetConexao()).GravarLancamentosBancoDados(lista);
    } catch (const fw::ENError& e) {
        // The grid keeps its rows and edits.
        MsgTree(fw::TipoMensagem::Erro, e.what());
        return;
    }
    MsgTree(fw::TipoMensagem::Sucesso, "Os registros foram gravados com sucesso.");
    // The grid shows what is stored now; the save's messages stay.
    Recarregar();
}

// Copies the named fields of the current row to the visible rows, the source row included.
void TVornDPGerarLancamentosQ100::ReplicarDados(const std::vector<std::string>& campos) {
    auto& g = Grade();
    if (g.EmEdicao()) g.Post();
    if (g.RecordCount() == 0) return;
    // The values are taken before the loop, since moving the cursor makes the field objects show
    // other rows.
    std::vector<std::pair<std::string, fw::Variant>> valores;
    for (const auto& nome : campos) {
        const auto& f = g.FieldByName(nome);
        // An empty or 0 code is copied empty, never as a code 0.
        valores.emplace_back(nome,
                             nome != "ORIGEMRECURSO" && CodigoAusenteQ100(f) ? fw::Variant() : f.Value());
    }
    // The entry key identifies the starting row, so the cursor can return to it after the walk.
    const auto atual = g.FieldByName("CHAVELCTOCTB").Value();
    for (g.First(); !g.Eof(); g.Next()) {
        g.Edit();
        for (const auto& [nome, valor] : valores)
            g.FieldByName(nome).SetValue(valor);
        g.Post();
    }
    for (g.First(); !g.Eof(); g.Next())
        if (g.FieldByName("CHAVELCTOCTB").Value() == atual) break;
}

void TVornDPGerarLancamentosQ100::ReplicarParaTodos() {
    // Starts from all six fields and drops only the bank account when it is missing; the other
    // five are copied even when empty, which clears them in the target rows.
    std::vector<std::string> campos(kCamposQ100.begin(), kCamposQ100.end());
    // A bank account goes along only when the row has one.
    if (CodigoAusenteQ100(Grade().FieldByName("CODIGOCONTABANCARIA")))
        std::erase(campos, std::string("CODIGOCONTABANCARIA"));
    ReplicarDados(campos);
}

// Takes the column as text and normalises it first, so " codigoimovel " matches CODIGOIMOVEL. Only
// the names in kCamposQ100 pass, which keeps the mark, the keys and the accounting columns from
// being replicated.
void TVornDPGerarLancamentosQ100::AplicarConfiguracaoColuna(std::string_view coluna) {
    ControleMensagem().Limpar();
    const auto nome = fw::MaiusculaASCII(fw::Trim(std::string(coluna)));
    if (std::find(kCamposQ100.begin(), kCamposQ100.end(), nome) == kCamposQ100.end()) {
        MsgTree(fw::TipoMensagem::Erro, "O valor da coluna selecionada não pode ser replicado");
        return;
    }
    ReplicarDados(std::vector<std::string>{nome});
}

void TVornDPGerarLancamentosQ100::actGravarExecute() {
    SalvarLancamentosQ100();
    TnDMPowerParamTab::actGravarExecute();
}

void TVornDPGerarLancamentosQ100::actCancelarExecute() {
    // Cleared before the reload, so the flag is down even when the grid has no rows and nothing is
    // reloaded.
    SetTemAlteracao(false);
    if (Grade().RecordCount() > 0) Recarregar();
    TnDMPowerParamTab::actCancelarExecute();
}

// Registers the class by name during static initialisation, with actions derived from the same
// declaration the constructor uses.
static const fw::RegistrarClasse<TVornDPGerarLancamentosQ100> regDPGerarLancamentosQ100{
    "TVornDPGerarLancamentosQ100", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarLancamentosQ100, "TVornDPGerarLancamentosQ100")};

} // namespace vorn
