/*
 * Replaces the history code of journal entries across several companies, in one of two ways picked
 * by pAltHistZero. AlterarCodigo swaps one code for another after checking that the bracketed
 * placeholders of both descriptions fit. AlterarParaZero sets code 0 and stores the composed
 * history text in the complement, using ConverterHistoricoZeroLctoCtb, which fills a temporary
 * table and applies it with a single update. Both walk the list from Empresas inside an outer
 * transaction with a nested one per company, so a failing company is reported under its own node
 * and the run goes on. The updates themselves go through TnEscritorLctoCtb.
 */
#include "core/entry_utilities/bulk_changes/VornDPAlterarHistoricoLctoCtb_U.h"

#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"
#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <utility>

namespace vorn {
namespace {

constexpr const char* kClasseDPAlterarHistoricoLctoCtb = "TVornDPAlterarHistoricoLctoCtb";
// Rule shared by the panel items that matter only when pAltHistZero is 0, its default. It names
// the item by its alias in capitals, so the two must change together.
constexpr const char* kCodigoAlterarHistoricoLctoCtb = "IGUAL(PALTHISTZERO, 0)";
// The history-zero texts of one company's entries, written here and applied by one update.
constexpr const char* kTabelaHistZeroLctoCtb = "VORN_TMP_HISTZEROLCTOCTB";
// The size of LCTOCTB.COMPLHIST.
constexpr std::size_t kTamanhoComplHistLctoCtb = 300;

// Builds a list filter that is enabled only in the code-for-code mode, since AlterarParaZero does
// not read these lists.
fw::ItemParam FiltroAlterarHistoricoLctoCtb(const char* alias, const char* dicionario) {
    return {.alias = alias,
            .tipo = fw::TipoItemParam::Inclusao,
            .dicionario = dicionario,
            .regras = {.habilitado = kCodigoAlterarHistoricoLctoCtb}};
}

// pHistoricoAtual is the one history field without an enabling rule: it is required in the
// code-for-code mode but stays open in the other, where AlterarParaZero uses it as an optional
// filter on the codes to convert.
const fw::DeclaracaoProcesso kDeclDPAlterarHistoricoLctoCtb{
    .caption = "Alterar Histórico dos Lançamentos Contábeis",
    .itens =
        {
            {.alias = "pAltHistZero",
             .caption = "Alterar para Histórico Zero",
             .hint = "Informe 'Sim' se desejar alterar todos os lançamentos para o histórico zero, caso "
                     "contrário informe 'Não'",
             .tipo = fw::TipoItemParam::SimNao,
             .dicionario = "DICSIMNAO",
             .padrao = "0"},
            {.alias = "pCodigoEmpresa", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOEMPRESA"},
            {.alias = "pHistoricoAtual",
             .caption = "Histórico Atual",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOHISTCTB",
             .regras = {.requerido = kCodigoAlterarHistoricoLctoCtb}},
            {.alias = "pHistoricoNovo",
             .caption = "Novo Histórico",
             .dicionario = "CODIGOHISTCTB",
             .regras = {.habilitado = kCodigoAlterarHistoricoLctoCtb,
                        .requerido = kCodigoAlterarHistoricoLctoCtb}},
            {.alias = "pDataInicial",
             .caption = "Data Inicial",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .regras = {.habilitado = kCodigoAlterarHistoricoLctoCtb,
                        .requerido = kCodigoAlterarHistoricoLctoCtb}},
            {.alias = "pDataFinal",
             .caption = "Data Final",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .regras = {.habilitado = kCodigoAlterarHistoricoLctoCtb,
                        .requerido = kCodigoAlterarHistoricoLctoCtb}},
            FiltroAlterarHistoricoLctoCtb("pContaCtb", "CONTACTB"),
            FiltroAlterarHistoricoLctoCtb("pCodigoEstab", "CODIGOESTAB"),
            {.alias = "pChaveInicial",
             .caption = "Sequência Inicial",
             .tipo = fw::TipoItemParam::Inteiro,
             .regras = {.habilitado = kCodigoAlterarHistoricoLctoCtb}},
            {.alias = "pChaveFinal",
             .caption = "Sequência Final",
             .tipo = fw::TipoItemParam::Inteiro,
             .regras = {.habilitado = kCodigoAlterarHistoricoLctoCtb}},
            FiltroAlterarHistoricoLctoCtb("pCodigoUsuario", "CODIGOUSUARIO"),
            FiltroAlterarHistoricoLctoCtb("pCodigoOrigLctoCtb", "CODIGOORIGLCTOCTB"),
            FiltroAlterarHistoricoLctoCtb("pCodigoLoteCtb", "CODIGOLOTECTB"),
        },
    .menus = {{.categoria = "05 Utilitários\\100 Lançamentos",
               .caption = "Alterar Histórico dos Lançamentos Contábeis",
               .ordem = 15}},
};

// The dictionary type of a placeholder; nullopt for a name the dictionary lacks.
std::optional<fw::TipoCampo> TipoDicionarioHistoricoLctoCtb(const std::string& nome) {
    const auto definicao = fw::AcharDefinicao(nome);
    if (!definicao) return std::nullopt;
    return definicao->tipo;
}

} // namespace

// Returns the names between square brackets in the order they appear, which is the order
// AlterarCodigo compares them in. "NF [NUMERO] de [DATA]" gives NUMERO and DATA. Repeated names
// are kept, because the number of placeholders counts as well as their names.
std::vector<std::string> ExtrairDicionariosHistorico(const std::string& texto) {
    std::vector<std::string> nomes;
    std::string resto = texto + " ";
    for (auto abre = resto.find('['); abre != std::string::npos; abre = resto.find('[')) {
        // Cutting the text just after the bracket makes the next search start behind it, so the
        // loop moves forward and ends.
        resto.erase(0, abre + 1);
        const auto fecha = resto.find(']');
        // An opening bracket with no closing one anywhere after it still adds an entry, with an
        // empty name, so it counts as a placeholder.
        if (fecha == std::string::npos)
            nomes.emplace_back();
        else
            nomes.push_back(fecha == 0 ? resto : resto.substr(0, fecha));
    }
    return nomes;
}

// Tells whether a value written for one placeholder can stand in the other. The test is one-way: a
// date may go into a text placeholder, but a text may not go into a date one.
bool CompativelHistoricoLctoCtb(const std::string& atual, const std::string& novo) {
    const auto tipoAtual = TipoDicionarioHistoricoLctoCtb(atual);
    const auto tipoNovo = TipoDicionarioHistoricoLctoCtb(novo);
    // Without both types there is nothing to compare, so only the same name, ignoring ASCII case,
    // is accepted.
    if (!tipoAtual || !tipoNovo) return fw::MaiusculaASCII(atual) == fw::MaiusculaASCII(novo);
    return *tipoAtual == *tipoNovo || *tipoNovo == fw::TipoCampo::String;
}

TVornDPAlterarHistoricoLctoCtb::TVornDPAlterarHistoricoLctoCtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPAlterarHistoricoLctoCtb) {}

// Lists the companies to process in code order, which is also the order of their nodes in the
// message tree. A blank filter selects every company the user may see.
std::vector<TVornDPAlterarHistoricoLctoCtb::Empresa> TVornDPAlterarHistoricoLctoCtb::Empresas() {
    const auto filtro = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    std::string sql = "select CODIGOEMPRESA, NOMEEMPRESA from EMPRESA where 1 = 1";
    if (!filtro.empty())
        sql += " and " + fw::FilterInterval("CODIGOEMPRESA", filtro, fw::TipoFiltro::Numerico, false, 1);
    // Only the companies the user may see are listed.
    if (const auto* limitadas = GetSessao().EmpresasLimitadas()) {
        std::vector<fw::Variant> codigos;
        for (const auto codigo : *limitadas)
            codigos.emplace_back(static_cast<long long>(codigo));
        sql += " and " + fw::CriarFiltroIn("CODIGOEMPRESA", codigos);
    }
    std::vector<Empresa> empresas;
    const auto rs = fw::ExecutarSQL(GetSessao().GetConexao(), sql + " order by CODIGOEMPRESA");
    for (const auto& linha : rs->Linhas())
        empresas.push_back(
            {static_cast<int>(linha[0].AsInt64()), linha[1].IsNull() ? "" : linha[1].AsString()});
    return empresas;
}

// Opens the company's title node and returns its number, under which the callers hang their
// messages. The code is padded to four digits, so company 7 is shown as 0007 followed by its name.
int TVornDPAlterarHistoricoLctoCtb::NoEmpresa(const Empresa& empresa) {
    return MsgTree(fw::TipoMensagem::Titulo, fmt::format("{:04} {}", empresa.codigo, empresa.nome));
}

void TVornDPAlterarHistoricoLctoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (NumeroPainelLimpeza(Param("pAltHistZero").GetAsString()) == 1)
        AlterarParaZero();
    else
        AlterarCodigo();
}

// Everything that does not depend on the company is checked and built once, before the transaction
// opens. A bad history code or an unsuitable pair therefore stops the run with nothing changed.
void TVornDPAlterarHistoricoLctoCtb::AlterarCodigo() {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto inicio = fw::TempoInicio();
    // Gives the code with its description, or nullopt when the history is not usable, which covers
    // both a code that is not found and one with a null description.
    const auto descricao = [&](const char* alias) -> std::optional<std::pair<std::int64_t, std::string>> {
        const auto texto = fw::Trim(Param(alias).GetAsString());
        const auto codigo = NumeroPainelLimpeza(texto);
        // Code 0 is a valid history, but 0 is also what a text without a usable number gives. Only
        // the exact text "0" is taken as the code; any other text that comes out as 0 is refused.
        if (texto != "0" && codigo == 0) return std::nullopt;
        const auto valor =
            sessao.SQL().PegarValorCampo("HISTORICOCTB", "DESCRHISTCTB", "CODIGOHISTCTB = :pCodigo",
                                         {fw::Variant(static_cast<long long>(codigo))});
        if (valor.IsNull()) return std::nullopt;
        return std::pair{codigo, valor.AsString()};
    };
    const auto atual = descricao("pHistoricoAtual");
    if (!atual) throw fw::EnParam("pHistoricoAtual", "Histórico atual inválido!");
    const auto novo = descricao("pHistoricoNovo");
    if (!novo) throw fw::EnParam("pHistoricoNovo", "Novo histórico inválido!");
    const auto dicAtual = ExtrairDicionariosHistorico(atual->second);
    const auto dicNovo = ExtrairDicionariosHistorico(novo->second);
    // The update changes only the code and leaves COMPLHIST as it is, so the new description needs
    // a place for each placeholder of the current one. More are accepted: with 2 now and 3 in the
    // new one, the first 2 are compared by position and the third is not looked at. The check also
    // keeps the index into dicNovo within range.
    if (dicNovo.size() < dicAtual.size())
        throw fw::EnParam("pHistoricoAtual", "Os históricos diferem no número de dicionários utilizados!");
    for (std::size_t i = 0; i < dicAtual.size(); ++i)
        if (!CompativelHistoricoLctoCtb(dicAtual[i], dicNovo[i]))
            throw fw::EnParam("pHistoricoAtual",
                              "Os dicionários dos históricos utilizados são imcompatíveis!");
    const auto dataInicial = Param("pDataInicial").TentarData().value_or(fw::Data{});
    const auto dataFinal = Param("pDataFinal").TentarData().value_or(fw::Data{});

    const auto empresas = Empresas();
    if (empresas.empty()) {
        MsgTree(fw::TipoMensagem::Informacao2, "Não foram encontradas empresas para o processamento!");
        return;
    }
    // The filter names its columns without an alias because it becomes part of the writer's
    // condition on LCTOCTB, unlike a select with an alias of its own.
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    std::string filtro;
    fw::Valores valoresFiltro;
    // The brackets keep the "or" between the debit and credit sides from escaping the history and
    // date conditions placed before it.
    if (const auto contas = texto("pContaCtb"); !contas.empty())
        filtro += " and (" + fw::FilterInterval("CONTACTBDEB", contas) + " or " +
                  fw::FilterInterval("CONTACTBCRED", contas) + ")";
    filtro += fw::FilterInterval("CODIGOESTAB", texto("pCodigoEstab"), fw::TipoFiltro::Numerico, true);
    // A value joins valoresFiltro only together with its placeholder, so the two stay in step when
    // one limit or both are missing.
    if (const auto chave = NumeroPainelLimpeza(texto("pChaveInicial")); chave != 0) {
        filtro += " and CHAVELCTOCTB >= :pChaveInicial";
        valoresFiltro.emplace_back(static_cast<long long>(chave));
    }
    if (const auto chave = NumeroPainelLimpeza(texto("pChaveFinal")); chave != 0) {
        filtro += " and CHAVELCTOCTB <= :pChaveFinal";
        valoresFiltro.emplace_back(static_cast<long long>(chave));
    }
    filtro += fw::FilterInterval("CODIGOUSUARIO", texto("pCodigoUsuario"), fw::TipoFiltro::Numerico, true);
    filtro +=
        fw::FilterInterval("CODIGOORIGLCTOCTB", texto("pCodigoOrigLctoCtb"), fw::TipoFiltro::Texto, true);
    filtro += fw::FilterInterval("CODIGOLOTECTB", texto("pCodigoLoteCtb"), fw::TipoFiltro::Numerico, true);
    if (!PodeAlterarLctoOutroModulo(sessao)) filtro += FiltroSemLctoOutroModulo("LCTOCTB");

    Progresso().Texto("Alterando históricos dos lançamentos...");
    // This outer transaction holds the whole run; the one opened inside the loop covers a single
    // company.
    fw::Transacao transacao(con);
    for (const auto& empresa : empresas) {
        const int no = NoEmpresa(empresa);
        try {
            sessao.ExigirEmpresa(empresa.codigo);
            TomarEmpresaDaExecucao(empresa.codigo);
            // A company whose posting period refuses the dates is reported and skipped before its
            // nested transaction opens, and the loop goes on with the next one.
            if (const auto recusa = fw::VerificarPeriodoUsuario(empresa.codigo, dataInicial, dataFinal);
                !recusa.empty()) {
                MsgTree(fw::TipoMensagem::Erro, recusa, no);
                continue;
            }
            fw::Transacao savepoint(con);
            // The values follow the order of the placeholders in condicao: current history, first
            // date, last date, then those of the filter. With sequences 100 to 200 the list ends
            // in 100, 200. Changing the order of either side alone would bind values to the wrong
            // names.
            fw::Valores valores{fw::Variant(static_cast<long long>(atual->first)), fw::Variant(dataInicial),
                                fw::Variant(dataFinal)};
            valores.insert(valores.end(), valoresFiltro.begin(), valoresFiltro.end());
            const auto condicao = "CODIGOHISTCTB = :pHistoricoAtual and DATALCTOCTB >= :pDataInicial and "
                                  "DATALCTOCTB <= :pDataFinal" +
                                  filtro;
            // Names are given from the condition text, so the new history, which appears only in
            // the assignment, is added by name afterwards. The list is rebuilt for each company
            // because it is moved into the writer's call.
            auto nomeados = NomearValoresLctoCtb(con, condicao, valores);
            nomeados.emplace_back("pHistoricoNovo", fw::Variant(static_cast<long long>(novo->first)));
            const auto linhas = TnEscritorLctoCtb(sessao).Alterar(
                OperacaoLctoCtb::Historico,
                {.empresa = empresa.codigo, .condicao = condicao, .valores = std::move(nomeados)},
                {{"CODIGOHISTCTB", ":pHistoricoNovo"}});
            // Confirmed before the message, so the count is shown only for work that was accepted.
            savepoint.Confirmar();
            MsgTree(fw::TipoMensagem::Informacao2, fmt::format("Lançamentos atualizados: {}", linhas), no);
        } catch (const std::exception& e) {
            // The exception stops here. By now the nested transaction object has been destroyed
            // without being confirmed, and the remaining companies still run.
            MsgTree(fw::TipoMensagem::Erro,
                    std::string("Operação cancelada! Mensagem original: ") + fw::TextoErroParaUsuario(e), no);
        }
    }
    // Reached even when some companies failed; it keeps the work of those that were confirmed.
    transacao.Confirmar();
    MsgTree(fw::TipoMensagem::Aviso, TextoOperacaoConcluida(fw::TempoFinal(inicio)));
}

void TVornDPAlterarHistoricoLctoCtb::AlterarParaZero() {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    // The converted entries will all point to history 0, so it has to exist before any of them is
    // changed.
    if (sessao.SQL().PegarValorCampo("HISTORICOCTB", "CODIGOHISTCTB", "CODIGOHISTCTB = 0").IsNull())
        throw fw::EnParam("pHistoricoAtual",
                          "O Histórico Zero não existe, inclua-o em Cadastros\\Históricos Contábeis!");
    const auto inicio = fw::TempoInicio();
    const auto empresas = Empresas();
    if (empresas.empty()) {
        MsgTree(fw::TipoMensagem::Informacao2, "Não foram encontradas empresas para o processamento!");
        return;
    }
    fw::Transacao transacao(con);
    for (const auto& empresa : empresas) {
        const int no = NoEmpresa(empresa);
        try {
            // The conversion runs several statements, on the temporary table and on the entries,
            // and they have to stand or fall together for each company.
            fw::Transacao savepoint(con);
            sessao.ExigirEmpresa(empresa.codigo);
            TomarEmpresaDaExecucao(empresa.codigo);
            // The current history is optional here, and a list of codes narrows the conversion.
            // The clause is appended straight after another condition, so it needs its leading
            // "and", asked for with true.
            std::string condicao =
                fw::FilterInterval("CODIGOHISTCTB", fw::Trim(Param("pHistoricoAtual").GetAsString()),
                                   fw::TipoFiltro::Numerico, true, 1);
            if (!PodeAlterarLctoOutroModulo(sessao)) condicao += FiltroSemLctoOutroModulo("LCTOCTB");
            // No values are passed because the condition carries no placeholders of its own.
            // Entries that cannot be converted are reported through the callback under this
            // company's node.
            const auto [lidos, atualizados] = ConverterHistoricoZeroLctoCtb(
                sessao, Progresso(), empresa.codigo, condicao, {},
                [&](const std::string& erro) { MsgTree(fw::TipoMensagem::Erro, erro, no); });
            savepoint.Confirmar();
            // Entries read but not updated are the ignored ones. With 10 read and 8 updated, the
            // messages say 8 updated and 2 ignored; with 10 read and none updated, only the
            // ignored line appears.
            if (lidos == 0)
                MsgTree(fw::TipoMensagem::Informacao2,
                        "Não foi encontrado lançamentos com o código do histórico diferente de zero!", no);
            else if (atualizados != 0)
                MsgTree(fw::TipoMensagem::Informacao2,
                        fmt::format("Lançamentos atualizados: {}", atualizados), no);
            if (lidos != atualizados)
                MsgTree(fw::TipoMensagem::Informacao2,
                        fmt::format("Lançamentos ignorados: {}", lidos - atualizados), no);
        } catch (const std::exception& e) {
            MsgTree(fw::TipoMensagem::Erro,
                    std::string("Operação cancelada! Mensagem original: ") + fw::TextoErroParaUsuario(e), no);
        }
    }
    transacao.Confirmar();
    MsgTree(fw::TipoMensagem::Aviso, TextoOperacaoConcluida(fw::TempoFinal(inicio)));
}

// Converts the selected entries of one company to history 0 while keeping their wording:
// description and complement are joined into one text that becomes the new complement. The
// condition must be empty or start with "and", and its values must follow its placeholders. The
// caller supplies the transaction, since nothing is confirmed here.
ConversaoHistoricoZeroLctoCtb
ConverterHistoricoZeroLctoCtb(fw::Sessao& sessao, fw::IProgresso& progresso, int empresa,
                              const std::string& condicao, const fw::Valores& valores,
                              const std::function<void(const std::string&)>& ignorado) {
    auto& con = sessao.GetConexao();
    // The descriptions are loaded once into a map, which avoids a query for each entry.
    std::map<std::int64_t, std::string> descricoes;
    const auto historicos = fw::ExecutarSQL(con, "select CODIGOHISTCTB, DESCRHISTCTB from HISTORICOCTB");
    for (const auto& linha : historicos->Linhas())
        descricoes[linha[0].AsInt64()] = linha[1].IsNull() ? "" : linha[1].AsString();
    // The company comes first because its placeholder precedes those of the caller's condition.
    fw::Valores todos{fw::Variant(empresa)};
    todos.insert(todos.end(), valores.begin(), valores.end());
    const auto lctos = fw::ExecutarSQL(con,
                                       "select CHAVELCTOCTB, CODIGOHISTCTB, COMPLHIST from LCTOCTB where "
                                       "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOHISTCTB <> 0" +
                                           condicao + " order by CHAVELCTOCTB",
                                       todos);
    ConversaoHistoricoZeroLctoCtb r;
    r.lidos = static_cast<std::int64_t>(lctos->RecordCount());
    // With nothing to convert, the function returns before touching the temporary table.
    if (r.lidos == 0) return r;
    con.ExecuteDirect(
        fmt::format("CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, "
                    "CHAVELCTOCTB BIGINT NOT NULL, COMPLHIST VARCHAR(4000), PRIMARY KEY (CODIGOEMPRESA, "
                    "CHAVELCTOCTB))",
                    kTabelaHistZeroLctoCtb));
    // The table may already exist on this connection with rows from an earlier conversion.
    // Emptying it keeps them out of this update and avoids clashes on the primary key.
    con.ExecuteDirect(fmt::format("DELETE FROM {}", kTabelaHistZeroLctoCtb));
    auto inserir = con.Preparar(fmt::format(
        "INSERT INTO {} (CODIGOEMPRESA, CHAVELCTOCTB, COMPLHIST) VALUES (:pEmpresa, :pChave, :pTexto)",
        kTabelaHistZeroLctoCtb));
    progresso.Iniciar(r.lidos, "Alterando históricos dos lançamentos...");
    for (const auto& linha : lctos->Linhas()) {
        const auto descricao = descricoes.find(linha[1].AsInt64());
        // A code missing from the map, a null description and a null complement all count as empty
        // text, so the entry is still converted.
        const auto texto = fw::MontarHist(descricao == descricoes.end() ? "" : descricao->second,
                                          linha[2].IsNull() ? "" : linha[2].AsString());
        // A text the complement cannot hold leaves the entry as it was, counted as ignored.
        if (fw::ComprimentoUTF8(texto) > kTamanhoComplHistLctoCtb) {
            ignorado(fmt::format("Problema na alteração do histórico! Sequência do lançamento: {}. Mensagem "
                                 "original: o histórico completo passa de {} caracteres",
                                 linha[0].AsInt64(), kTamanhoComplHistLctoCtb));
        } else {
            inserir->BindTodos({fw::Variant(empresa), linha[0], fw::Variant(texto)});
            inserir->Executar();
        }
        // Ignored entries advance the progress too, so that it reaches the total given above.
        progresso.Avancar();
    }
    // The same match serves the condition and the assigned text, so each entry receives its own
    // row.
    const std::string daTabela =
        "H.CODIGOEMPRESA = LCTOCTB.CODIGOEMPRESA and H.CHAVELCTOCTB = LCTOCTB.CHAVELCTOCTB";
    // The exists condition limits the update to entries that have a row in the table. Without it,
    // the ignored ones would get code 0 and a null complement from the subquery. Code and text
    // change in the same statement, together with the user and the time of the change. If every
    // entry was ignored, the table is empty and no row matches.
    r.atualizados = TnEscritorLctoCtb(sessao).Alterar(
        OperacaoLctoCtb::Historico,
        {.empresa = empresa,
         .condicao = fmt::format("exists (select 1 from {} H where {})", kTabelaHistZeroLctoCtb, daTabela),
         .valores = {{"pUsuario", fw::Variant(static_cast<long long>(sessao.GetUsuario().codigo))},
                     {"pAgora", fw::Variant(fw::DataHora::Agora())}}},
        {{"CODIGOHISTCTB", "0"},
         {"COMPLHIST",
          fmt::format("(select H.COMPLHIST from {} H where {})", kTabelaHistZeroLctoCtb, daTabela)},
         {"CODIGOUSUARIO", ":pUsuario"},
         {"DATAHORALCTOCTB", ":pAgora"}});
    // Emptied again so that the texts do not stay on the connection after the update.
    con.ExecuteDirect(fmt::format("DELETE FROM {}", kTabelaHistZeroLctoCtb));
    return r;
}

// Like the panel declaration it reads, this object is set up during static initialisation, in
// order of definition, so it must stay below that declaration.
static const fw::RegistrarClasse<TVornDPAlterarHistoricoLctoCtb> regDPAlterarHistoricoLctoCtb{
    kClasseDPAlterarHistoricoLctoCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAlterarHistoricoLctoCtb, kClasseDPAlterarHistoricoLctoCtb)};

} // namespace vorn
