/*
 * Copies selected accounts of one company's chart, with their full descriptions, translations and
 * referential accounts, into one or more target companies. ExecutarProcesso asks for confirmation,
 * loads the four source tables once into memory and calls GravaRegistros for each target. That
 * method compares the source with what the target holds, sorts the rows into inserts and updates,
 * and has GravarTabelaDPE write them in one transaction per target. The source rows are shared by
 * all targets, so they are copied before the company code is changed.
 */
#include "core/chart_conversion/VornDPDuplicarPlanoEspec_U.h"

#include "core/chart_conversion/EmpresasUtilPlano.h"
#include "framework/accounting/Classificacao.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DefinicaoColunas.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <tuple>

namespace vorn {
namespace {

using fw::TipoItemParam;
using fw::Variant;

// Param looks these aliases up by name. Code 1 means yes for pIncluir and pAlterar, and the three
// pDup options are compared with the text 1 as well.
const fw::DeclaracaoProcesso kDeclDPDuplicarPlanoEspec{
    .caption = "Duplicar Plano Específico",
    .itens = {{.alias = "pCodigoEmpresaOrigem",
               .caption = "Empresa Origem",
               .hint = "Selecione a empresa de origem",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pContaCtb",
               .hint = "Informe as contas para filtro dos lançamentos contábeis",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CONTACTB",
               .requerido = true},
              {.alias = "pCodigoEmpresaDestino",
               .caption = "Empresa Destino",
               .hint = "Selecione a empresa de destino",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pIncluir",
               .caption = "Incluir Conta no Destino",
               .hint = "Informe se deseja incluir a Conta no Destino",
               .tipo = TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Sim=1;Não=2;"},
              {.alias = "pAlterar",
               .caption = "Alterar Conta no Destino",
               .hint = "Informe se deseja alterar a Conta no Destino",
               .tipo = TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Sim=1;Não=2;"},
              {.alias = "pDupDescrComplConta",
               .caption = "Duplicar Descrição Completa da Conta",
               .hint = "Selecione se deseja ou não duplicar a descrição completa das contas.",
               .dicionario = "DICSIMNAO",
               .requerido = true},
              {.alias = "pDupOutrosIdiomas",
               .caption = "Duplicar Outros Idiomas da Conta",
               .hint = "Selecione se deseja ou não duplicar as descrições em outros idiomas das contas.",
               .dicionario = "DICSIMNAO",
               .requerido = true},
              {.alias = "pDupContasRefer",
               .caption = "Duplicar Contas Referenciais",
               .hint = "Selecione se deseja ou não duplicar as contas referenciais.",
               .dicionario = "DICSIMNAO",
               .requerido = true}},
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Duplicar Plano Específico",
               .ordem = 120}},
};

using LinhaDPE = std::vector<Variant>;

// The rows of one of the account's tables kept in memory for a target, by their key, and those to write.
struct TabelaDestinoDPE {
    // Placed directly in the SQL text, so it has to be a fixed table name, not input.
    std::string nome;
    // Upper-case names, each of which must also occur in colunas; the UPDATE finds the key values
    // by their position there.
    std::vector<std::string> chave;
    // Column order of the source query. Each row in inserir and atualizar holds its values in this
    // same order.
    std::vector<std::string> colunas;
    // Only the presence of a key matters, not the bool stored with it. Keys of rows queued for
    // insertion are added too.
    std::map<std::vector<std::string>, bool> existentes;
    std::vector<LinhaDPE> inserir;
    std::vector<LinhaDPE> atualizar;
};

// Builds the comparison key by column name, so source and target rows match even if their queries
// return columns in different orders. Company 5, account 100 and language 2 give {5, 100, 2} as
// texts; a null counts as an empty text.
std::vector<std::string> ChaveLinhaDPE(const fw::RowSet& rs, const LinhaDPE& l,
                                       const std::vector<std::string>& campos) {
    std::vector<std::string> r;
    for (const auto& c : campos)
        r.push_back(l[rs.IndiceColuna(c)].IsNull() ? std::string() : l[rs.IndiceColuna(c)].AsString());
    return r;
}

// Inserts and updates of one table inside the target's transaction; a failure names the table.
void GravarTabelaDPE(fw::Conexao& con, const TabelaDestinoDPE& t) {
    // Inserts run before updates, so a row queued for insertion already exists if an update of the
    // same key follows. Empty lists send nothing to the database.
    try {
        if (!t.inserir.empty()) {
            std::string cols, params;
            for (std::size_t i = 0; i < t.colunas.size(); ++i) {
                cols += (i ? ", " : "") + t.colunas[i];
                // Parameters are numbered by column position: columns A, B and C give (A, B, C)
                // and (:p0, :p1, :p2), which lets a row be bound as it stands.
                params += fmt::format("{}:p{}", i ? ", " : "", i);
            }
            // Prepared once and executed for each row, as only the bound values change.
            auto cmd = con.Preparar(fmt::format("INSERT INTO {} ({}) VALUES ({})", t.nome, cols, params));
            for (const auto& l : t.inserir) {
                cmd->BindTodos(l);
                cmd->Executar();
            }
        }
        if (!t.atualizar.empty()) {
            std::string sets, onde;
            // Maps each parameter number to a column position, because the UPDATE takes the SET
            // columns first and the key last. With columns CODIGOEMPRESA, CONTACTB,
            // DESCRCOMPLCONTA and the first two as key, the description is :p0, the keys are :p1
            // and :p2, and ordem is {2, 0, 1}.
            std::vector<std::size_t> ordem;
            for (std::size_t i = 0; i < t.colunas.size(); ++i) {
                const bool ehChave = std::find(t.chave.begin(), t.chave.end(), t.colunas[i]) != t.chave.end();
                // Key columns identify the row and are never reassigned; they appear only in the
                // WHERE.
                if (ehChave) continue;
                sets += fmt::format("{}{} = :p{}", sets.empty() ? "" : ", ", t.colunas[i], ordem.size());
                ordem.push_back(i);
            }
            for (const auto& k : t.chave) {
                // Relies on the key being among the columns: a missing name would give a position
                // past the end of the row.
                const auto i = static_cast<std::size_t>(std::find(t.colunas.begin(), t.colunas.end(), k) -
                                                        t.colunas.begin());
                onde += fmt::format("{}{} = :p{}", onde.empty() ? "" : " AND ", k, ordem.size());
                ordem.push_back(i);
            }
            // A table made up of key columns alone has nothing to change, and an UPDATE with an
            // empty SET would be invalid SQL.
            if (sets.empty()) return;
            auto cmd = con.Preparar(fmt::format("UPDATE {} SET {} WHERE {}", t.nome, sets, onde));
            for (const auto& l : t.atualizar) {
                // The values are rearranged into parameter order, since the row itself is in
                // column order.
                std::vector<Variant> v;
                for (auto i : ordem)
                    v.push_back(l[i]);
                cmd->BindTodos(v);
                cmd->Executar();
            }
        }
    } catch (const std::exception& e) {
        // Rethrown so that the caller does not reach Confirmar; the original message is kept after
        // the table name.
        throw fw::ENError(
            fmt::format("Copia cancelada! Não foi possível copiar as contas contábeis no banco de "
                        "dados (Tabela: {}).\r\n{}",
                        t.nome, e.what()));
    }
}

// Upper case is needed because these names are compared, case-sensitively, with the upper-case key
// names in GravarTabelaDPE.
std::vector<std::string> NomesColunasDPE(const fw::RowSet& rs) {
    std::vector<std::string> r;
    for (const auto& c : rs.Colunas())
        r.push_back(fw::MaiusculaASCII(c.nome));
    return r;
}

// The complete descriptions the copy and the merge of accounts read and write; the company chart's register
// completes the table.
fw::TabelaDef PlanoEspecDescrDPE() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "PLANOESPECDESCR",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", fw::TipoColuna::Bigint),
                        ColunaTabela("DESCRCOMPLCONTA", fw::TipoColuna::Memo)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB"},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroPlanoEspecDescrDPE{PlanoEspecDescrDPE()};

TVornDPDuplicarPlanoEspec::TVornDPDuplicarPlanoEspec(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarPlanoEspec) {}

// Uses the same account filter for all four tables, so the descriptions, translations and
// referential rows belong to the range of accounts selected. CodEmpresaOrigem must be set before
// the call.
std::unique_ptr<fw::RowSet> TVornDPDuplicarPlanoEspec::CarregarOrigem(const std::string& tabela) {
    // The company goes in first because :pOrigem is the first parameter in the SQL; the filter
    // call then adds its own values after it.
    fw::Valores valores{Variant(CodEmpresaOrigem)};
    const auto filtro =
        fw::FiltroIntervaloVinculado("CONTACTB", fw::Trim(Param("pContaCtb").GetAsString()), valores);
    return fw::ExecutarSQL(
        GetSessao().GetConexao(),
        fmt::format("SELECT * FROM {} WHERE CODIGOEMPRESA = :pOrigem{} ORDER BY CONTACTB", tabela, filtro),
        valores);
}

// The order matters: options and source company are stored in members first, since CarregarOrigem
// and GravaRegistros read them from there. Nothing is loaded or written before the user confirms.
void TVornDPDuplicarPlanoEspec::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    CodEmpresaOrigem = Param("pCodigoEmpresaOrigem").GetAsInteger();
    // Code 1 is yes and anything else is no, so an unexpected value leaves the target's chart
    // alone.
    Incluir = fw::InteiroOuZero(Param("pIncluir").GetAsString()) == 1;
    Alterar = fw::InteiroOuZero(Param("pAlterar").GetAsString()) == 1;
    // The dialog returns the position of the chosen button, so 0 is Sim; any other result ends the
    // process.
    if (fw::nMessageDlg(
            "Você está prestes a duplicar e atualizar as contas contábeis no plano de contas. Lembre-se "
            "que não há como desfazer as alterações sem um Backup do banco de dados. Deseja realmente "
            "continuar?",
            fw::TipoDialogo::Aviso, {"Sim", "Não"}, "DuplicarPlanoEspecConfirma") != 0)
        return;
    // Started after the confirmation, so the time the user takes to answer is not counted. The
    // steady clock is unaffected by changes to the system time.
    const auto inicio = std::chrono::steady_clock::now();
    const auto destinos =
        EmpresasUtilPlano(GetSessao(), Param("pCodigoEmpresaDestino").GetAsString(), true, CodEmpresaOrigem);
    if (destinos.empty())
        throw fw::EnParam("pCodigoEmpresaDestino",
                          "Não foram encontradas empresas de destino. Processo cancelado.");
    // Read once and reused for each target. Only this table must have rows; the three loaded after
    // it may be empty, and then nothing is copied from them.
    curContasCTB = CarregarOrigem("PLANOESPEC");
    if (curContasCTB->IsEmpty())
        throw fw::EnParam("pCodigoEmpresaOrigem",
                          "Não foram encontradas contas contábeis na empresa de origem. Processo cancelado.");
    curContasCTBDescr = CarregarOrigem("PLANOESPECDESCR");
    curIdiomas = CarregarOrigem("PLANOESPECIDIOMA");
    curContasRefer = CarregarOrigem("PLANOESPECPLANOREFER");
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<std::int64_t>(destinos.size()), "Tabelas Contábeis");
    bool cancelado = false;
    for (const auto& d : destinos) {
        GetSessao().ExigirEmpresa(d.codigo);
        TomarEmpresaDaExecucao(d.codigo);
        // The node created for this company is handed to GravaRegistros, which hangs its counts
        // and failure mark under it.
        const int no = MsgTree(5, d.Texto());
        progresso.Texto(d.Texto());
        // Commits before returning, so a later failure or cancellation leaves the companies
        // already processed with their copy.
        GravaRegistros(d, no);
        progresso.Avancar();
        // Tested only between companies: a target is either finished or not started when the
        // process stops.
        if (Cancelado()) {
            cancelado = true;
            break;
        }
    }
    if (cancelado) {
        MsgTree(1, "Operação cancelada!");
        return;
    }
    const auto s =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count();
    // 3725 seconds are shown as 01:02:05: 3725 / 3600 is 1, 62 minutes modulo 60 is 2, and 5
    // seconds remain.
    MsgTree(4, fmt::format("Operação concluída! Tempo decorrido: {:02}:{:02}:{:02}", s / 3600, s / 60 % 60,
                           s % 60));
}

// Works in three steps: reads what the target holds, decides in memory what to insert or update,
// then writes it all. The database transaction is therefore open only during the writing.
void TVornDPDuplicarPlanoEspec::GravaRegistros(const EmpresaUtilPlano& destino, int no) {
    auto& con = GetSessao().GetConexao();
    const Variant alvo(destino.codigo);
    // The target's accounts, by code and by classification.
    std::map<std::int64_t, std::pair<int, std::string>> existentes;
    // Grows as accounts are accepted below, so a title copied earlier in the same run counts for
    // the accounts after it.
    std::set<std::string> classifs;
    const auto rsLaco3 = fw::ExecutarSQL(con,
                                         "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA FROM PLANOESPEC WHERE "
                                         "CODIGOEMPRESA = :pCodigoEmpresa",
                                         {alvo});
    for (const auto& l : rsLaco3->Linhas()) {
        existentes[l[0].AsInt64()] = {l[1].IsNull() ? 0 : l[1].AsInt(), l[2].IsNull() ? "" : l[2].AsString()};
        classifs.insert(l[2].IsNull() ? "" : l[2].AsString());
    }
    // Reads the keys of the whole target company, without the account filter. The column list
    // comes from the source instead, because the rows to be written are source rows.
    const auto carregarDestino = [&](const std::string& tabela, const fw::RowSet& origem,
                                     std::vector<std::string> chave) {
        TabelaDestinoDPE t{.nome = tabela, .chave = std::move(chave), .colunas = NomesColunasDPE(origem)};
        const auto rs = fw::ExecutarSQL(
            con, fmt::format("SELECT * FROM {} WHERE CODIGOEMPRESA = :pCodigoEmpresa", tabela), {alvo});
        for (const auto& l : rs->Linhas())
            t.existentes[ChaveLinhaDPE(*rs, l, t.chave)] = true;
        return t;
    };
    // Its existentes stays empty: for the accounts themselves the decision is taken from the map
    // by account code above.
    TabelaDestinoDPE plano{.nome = "PLANOESPEC",
                           .chave = {"CODIGOEMPRESA", "CONTACTB"},
                           .colunas = NomesColunasDPE(*curContasCTB)};
    auto descr = carregarDestino("PLANOESPECDESCR", *curContasCTBDescr, {"CODIGOEMPRESA", "CONTACTB"});
    auto idiomas =
        carregarDestino("PLANOESPECIDIOMA", *curIdiomas, {"CODIGOEMPRESA", "CONTACTB", "CODIGOIDIOMA"});
    auto refer = carregarDestino("PLANOESPECPLANOREFER", *curContasRefer,
                                 {"CODIGOEMPRESA", "CONTACTB", "CODIGOPLANOREFER", "CODIGOCONTA"});
    const bool dupDescr = Param("pDupDescrComplConta").GetAsString() == "1";
    const bool dupIdiomas = Param("pDupOutrosIdiomas").GetAsString() == "1";
    const bool dupRefer = Param("pDupContasRefer").GetAsString() == "1";
    // A copied row of the target: the target company in the row; update only where asked.
    const auto copiar = [&](TabelaDestinoDPE& t, const fw::RowSet& origem, LinhaDPE l,
                            bool atualizaExistente) {
        // The company is replaced before the key is built, otherwise the key would never match the
        // target's. Account 100 copied from company 1 to company 5 is looked up as {5, 100}. The
        // row arrives by value, so the source keeps its own company.
        l[origem.IndiceColuna("CODIGOEMPRESA")] = alvo;
        const auto chave = ChaveLinhaDPE(origem, l, t.chave);
        if (!t.existentes.count(chave)) {
            // Recorded at once, so a second source row with the same key is not inserted twice.
            t.existentes[chave] = true;
            t.inserir.push_back(std::move(l));
        } else if (atualizaExistente) {
            t.atualizar.push_back(std::move(l));
        }
    };
    const auto ixConta = curContasCTB->IndiceColuna("CONTACTB");
    const auto ixClassif = curContasCTB->IndiceColuna("CLASSIFCONTA");
    const auto ixTipo = curContasCTB->IndiceColuna("TIPOCONTA");
    int ctInseridas = 0, ctAtualizadas = 0, ctSemContaTitulo = 0;
    for (const auto& l : curContasCTB->Linhas()) {
        const auto conta = l[ixConta].AsInt64();
        const auto classif = l[ixClassif].IsNull() ? std::string() : l[ixClassif].AsString();
        // Looks for the classification with its last level removed, or the classification itself,
        // among those of the target. The result affects only the count of skipped accounts, not
        // whether an account is copied.
        const bool titulo =
            classifs.count(fw::RetirarUltimoNivelClassificacao(classif)) > 0 || classifs.count(classif) > 0;
        const bool existe = existentes.count(conta) > 0;
        // An account missing from the target needs Incluir and an existing one needs Alterar. With
        // Incluir on and Alterar off, only new accounts are copied.
        const bool inserir = !existe && Incluir;
        const bool atualizar = existe && Alterar;
        if (!inserir && !atualizar) {
            if (!titulo) ++ctSemContaTitulo;
            // Skipping the account skips its descriptions, translations and referential rows as
            // well, whatever the pDup options say.
            continue;
        }
        // Exactly one of the two flags is true here, so not inserting means updating.
        inserir ? ++ctInseridas : ++ctAtualizadas;
        existentes[conta] = {l[ixTipo].IsNull() ? 0 : l[ixTipo].AsInt(), classif};
        classifs.insert(classif);
        // A copy, because the next target starts from the same source rows.
        auto linha = l;
        linha[curContasCTB->IndiceColuna("CODIGOEMPRESA")] = alvo;
        // The copy carries the current user and time instead of those of the source row; each
        // column is filled only if the table has it.
        if (const auto u = curContasCTB->AcharColuna("CODIGOUSUARIO"))
            linha[*u] = Variant(GetSessao().GetUsuario().codigo);
        if (const auto h = curContasCTB->AcharColuna("DATAHORACADAST"))
            linha[*h] = Variant(fw::DataHora::Agora());
        (inserir ? plano.inserir : plano.atualizar).push_back(std::move(linha));
        // Scans all rows of the given table for this account, so the work grows with accounts
        // times rows and is repeated for each target.
        const auto daConta = [&](const fw::RowSet& rs, auto&& f) {
            const auto ix = rs.IndiceColuna("CONTACTB");
            for (const auto& r : rs.Linhas())
                if (r[ix].AsInt64() == conta) f(r);
        };
        // Existing rows are overwritten only when Alterar is on; missing ones are added in either
        // case, even under an account that is itself only being updated.
        if (dupDescr)
            daConta(*curContasCTBDescr,
                    [&](const LinhaDPE& r) { copiar(descr, *curContasCTBDescr, r, Alterar); });
        if (dupIdiomas)
            daConta(*curIdiomas, [&](const LinhaDPE& r) { copiar(idiomas, *curIdiomas, r, Alterar); });
        // Passing false keeps the referential rows already in the target as they are; only
        // combinations it lacks are added.
        if (dupRefer)
            daConta(*curContasRefer, [&](const LinhaDPE& r) { copiar(refer, *curContasRefer, r, false); });
    }
    {
        // One transaction for the four tables, with the accounts written first so that dependent
        // rows do not precede their account. A failure in any table leaves Confirmar uncalled for
        // this company.
        fw::Transacao tr(con);
        GravarTabelaDPE(con, plano);
        if (dupDescr) GravarTabelaDPE(con, descr);
        if (dupIdiomas) GravarTabelaDPE(con, idiomas);
        if (dupRefer) GravarTabelaDPE(con, refer);
        tr.Confirmar();
    }
    auto& m = ControleMensagem();
    // The counts refer to accounts; descriptions, translations and referential rows are not
    // included.
    if (ctInseridas > 0) MsgTree(4, fmt::format("Registros Inseridos: {}", ctInseridas), no);
    if (ctAtualizadas > 0) MsgTree(4, fmt::format("Registros Alterados: {}", ctAtualizadas), no);
    if (ctSemContaTitulo > 0) {
        MsgTree(1, fmt::format("Registros sem Conta Título: {}", ctSemContaTitulo), no);
        m.MarcarFalha(no);
    }
    // Reached when each account was skipped and had its title in the target; the company is then
    // marked as failed although no error occurred.
    if (ctInseridas == 0 && ctAtualizadas == 0 && ctSemContaTitulo == 0) {
        MsgTree(1, "Não houve nenhuma alteração.", no);
        m.MarcarFalha(no);
    }
}

// A static object, so the process is registered at program start, before any menu entry can ask
// for it by name.
static const fw::RegistrarClasse<TVornDPDuplicarPlanoEspec> regDPDuplicarPlanoEspec{
    "TVornDPDuplicarPlanoEspec", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarPlanoEspec, "TVornDPDuplicarPlanoEspec")};

} // namespace vorn
