/*
 * Rewrites the classifications of a chart's accounts to fit new group masks, changing how levels
 * are padded but not their numbers. ExecutarProcesso collects and checks the masks typed for
 * groups 1 to 9, then Regravar does the work in one transaction: LerLinhas fetches the affected
 * rows, Relayar computes the new texts, one UPDATE writes them and the masks are stored last. The
 * variant given to the constructor supplies table and column names, wording and message style, so
 * the same steps serve different charts. An empty entry in the array of new masks means that the
 * group is left alone.
 */
#include "core/standard_chart/VornDPAlterarClassifBase_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/ArrayPostgres.h"
#include "framework/db/Conexao.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// A row to re-lay: its key, its classification now and the new one.
struct LinhaAlterarClassifBase {
    std::int64_t chave;
    std::string velha;
    // Empty until Relayar fills it.
    std::string nova;
};

namespace {

using fw::Variant;

// A temporary table lasts as long as the connection, so a later run may find it already there,
// hence the IF NOT EXISTS.
constexpr const char* kTmpAlterarClassifBase =
    "CREATE TEMPORARY TABLE IF NOT EXISTS TMPALTERARCLASSIF (CHAVE BIGINT NOT NULL PRIMARY KEY, CLASSIF "
    "VARCHAR(30) NOT NULL)";

// The texts per suffix; "{}" takes the chart's words, "{1}" the argument.
const std::map<std::string_view, std::string_view>& TextosAlterarClassifBase() {
    static const std::map<std::string_view, std::string_view> textos{
        {"Inexistente", "A configuração {0} não foi encontrada!"},
        {"UtilizaPPadrao", "A empresa utiliza plano de contas padrão: altere a estrutura do plano padrão e "
                           "atualize as empresas."},
        {"MascMaior", "A nova máscara do grupo {1} {0} tem mais de 30 caracteres!"},
        {"MascFormatoIvalido", "A nova máscara do grupo {1} {0} é inválida!"},
        {"MascIgual", "A nova máscara do grupo {1} {0} é igual à atual e foi ignorada."},
        {"MascNaoInformada", "Informe a nova máscara de ao menos um grupo {0}!"},
        {"Atencao", "Atenção: as classificações {0} serão reestruturadas para as novas máscaras."},
        {"Confirmacao", "Deseja continuar?"},
        {"Executar", "Alterando a estrutura {0}..."},
        {"ErroFormato", "A classificação {1} não pode ser reestruturada para {2} sem alterar seus níveis!"},
        {"QuebraEstrutura", "O banco de dados recusou as classificações reestruturadas {0}!"},
        {"Resultado", "Classificações alteradas: {1}."},
        {"ErroFinal", "Ocorreu um problema ao alterar a estrutura {0}!"},
    };
    return textos;
}

// A level's number; -1 when it is not one.
int NivelAlterarClassifBase(std::string_view nivel) {
    int v = 0;
    const auto [p, ec] = std::from_chars(nivel.data(), nivel.data() + nivel.size(), v);
    // The whole text must be digits that fit an int: "012" gives 12, while "", "1a" and a number
    // too large give -1.
    return ec != std::errc() || p != nivel.data() + nivel.size() ? -1 : v;
}

// Same levels, each the same number; read in place, as every row of the chart passes here.
bool MesmosNiveisAlterarClassifBase(std::string_view velha, std::string_view nova) {
    // Compares numbers, not text: "1.2.03" and "1.02.003" match as 1, 2, 3, whereas "1.10" and
    // "1.1.0" part at the second level, 10 against 1.
    for (;;) {
        const auto pv = velha.find('.');
        const auto pn = nova.find('.');
        // On the last level find gives npos and substr takes the rest, so that level is compared
        // before the lengths are looked at.
        if (NivelAlterarClassifBase(velha.substr(0, pv)) != NivelAlterarClassifBase(nova.substr(0, pn)))
            return false;
        // Equal so far, and at least one side has run out: they match only if both have.
        if (pv == std::string_view::npos || pn == std::string_view::npos)
            return pv == std::string_view::npos && pn == std::string_view::npos;
        velha.remove_prefix(pv + 1);
        nova.remove_prefix(pn + 1);
    }
}

// Where the UPDATE reads the new classifications, as "T (CHAVE, CLASSIF)", with the values it binds. On
// PostgreSQL they travel as two array parameters unnested by the statement: a temporary table filled a block
// of rows at a time cost a round trip per block and the server's work on the table. SQLite, in process,
// fills the temporary table, emptied again after the UPDATE.
std::pair<std::string, fw::Valores>
FonteAlterarClassifBase(fw::Conexao& con, const std::vector<LinhaAlterarClassifBase>& linhas) {
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL) {
        fw::ArrayPostgres chaves;
        fw::ArrayPostgres novas;
        // Both arrays are filled in the same pass because UNNEST pairs them by position; an entry
        // missing from one would shift classifications onto the wrong accounts.
        for (const auto& l : linhas) {
            chaves.Adicionar(l.chave);
            novas.Adicionar(l.nova);
        }
        return {"UNNEST(CAST(:pChaves AS BIGINT[]), CAST(:pClassifs AS VARCHAR(30)[])) AS T(CHAVE, CLASSIF)",
                {Variant(chaves.Texto()), Variant(novas.Texto())}};
    }
    con.ExecuteDirect(kTmpAlterarClassifBase);
    // Cleared before filling as well as after the UPDATE, since a run that stopped in between
    // could leave rows that would be applied again or clash with the primary key.
    fw::EsvaziarTemporaria(con, "TMPALTERARCLASSIF");
    fw::InserirEmBlocos(con, "TMPALTERARCLASSIF", {"CHAVE", "CLASSIF"}, linhas.size(),
                        [&](std::size_t i, std::vector<Variant>& bloco) {
                            bloco.push_back(Variant(linhas[i].chave));
                            bloco.push_back(Variant(linhas[i].nova));
                        });
    return {"TMPALTERARCLASSIF T", {}};
}

} // namespace

// Builds the nine mask parameters. ExecutarProcesso reads them back by the same alias pattern,
// pNewMascGrupo1 to pNewMascGrupo9, so the pattern must change in both places.
std::vector<fw::ItemParam> ItensMascaraAlterarClassif(std::string_view plano) {
    std::vector<fw::ItemParam> itens;
    for (int g = 1; g <= 9; ++g)
        itens.push_back({.alias = fmt::format("pNewMascGrupo{}", g),
                         .caption = fmt::format("Nova Máscara Grupo {}", g),
                         .hint = fmt::format(
                             "Informe a nova máscara para o grupo {} {}, senão deixe em branco", g, plano),
                         .tipo = fw::TipoItemParam::Texto});
    return itens;
}

TVornDPAlterarClassifBase::TVornDPAlterarClassifBase(fw::Sessao& s, const fw::DeclaracaoProcesso& decl,
                                                     const VarianteAlterarClassif& v)
    : TnDMPowerParam(s, decl), variante_(v) {}

std::string TVornDPAlterarClassifBase::Mensagem(std::string_view sufixo) const {
    // A suffix that is not in the table makes at() throw std::out_of_range; new messages must be
    // added to the map first.
    return std::string(TextosAlterarClassifBase().at(sufixo));
}

// Reads the current masks of one owner; index 0 holds group 1. No row, or a null first mask,
// counts as a configuration that does not exist and throws, while a null mask in another group is
// read as empty.
TVornDPAlterarClassifBase::Mascaras TVornDPAlterarClassifBase::LerMascaras(int dono) {
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        fmt::format(
            "SELECT MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, MASCGRUPO5, MASCGRUPO6, MASCGRUPO7, "
            "MASCGRUPO8, MASCGRUPO9 FROM {} WHERE {} = :pDono",
            variante_.tabelaCfg, variante_.colunaDono),
        {Variant(dono)});
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull())
        throw fw::ENError(fmt::format(fmt::runtime(Mensagem("Inexistente")), variante_.nomePlano));
    Mascaras m;
    for (std::size_t g = 0; g < 9; ++g)
        m[g] = rs->Valor(0, g).IsNull() ? std::string() : rs->Valor(0, g).AsString();
    return m;
}

// Gathers the new masks and hands over to Regravar only when all of them have passed, so an
// invalid mask in group 9 stops the run before group 1 is touched. When ModoMotor() is true, the
// masks are taken as given, without these checks.
void TVornDPAlterarClassifBase::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    linhas_ = 0;
    const bool motor = ModoMotor();
    const int dono = Dono();
    const auto velhas = LerMascaras(dono);
    // The chart's words are always argument 0, so what callers pass starts at {1}. Texts that use
    // fewer placeholders ignore the surplus.
    const auto msg = [&](std::string_view sufixo, auto&&... args) {
        return fmt::format(fmt::runtime(Mensagem(sufixo)), variante_.nomePlano, args...);
    };
    const auto aviso = [&](fw::TipoMensagem tipo, std::string texto) {
        if (variante_.arvore)
            MsgTree(tipo, std::move(texto));
        else
            Msg(tipo, std::move(texto));
    };

    Mascaras novas;
    bool algum = false;
    for (int g = 1; g <= 9; ++g) {
        const auto nova = fw::Trim(Param(fmt::format("pNewMascGrupo{}", g)).GetAsString());
        // A blank mask leaves the group out rather than clearing its mask.
        if (nova.empty()) continue;
        if (!motor) {
            // The group is the single first digit of a classification: rows are selected and
            // matched to their mask by it. "9.99.999" passes; "99.99" would make that level two
            // digits wide and is refused.
            if (nova.rfind("9.", 0) != 0)
                throw fw::ENError(fmt::format(
                    "A máscara do grupo {} deve começar com \"9.\": o primeiro nível tem um dígito!", g));
            if (nova.size() > fw::kTamanhoMaximoMascara) throw fw::ENError(msg("MascMaior", g));
            if (!fw::ValidarMascaraPlanoContas(nova)) throw fw::ENError(msg("MascFormatoIvalido", g));
            // Compared without regard to ASCII case. An equal mask brings a notice and is skipped,
            // not treated as an error.
            if (fw::MaiusculaASCII(nova) == fw::MaiusculaASCII(velhas[static_cast<std::size_t>(g - 1)])) {
                aviso(fw::TipoMensagem::Aviso, msg("MascIgual", g));
                continue;
            }
        }
        novas[static_cast<std::size_t>(g - 1)] = nova;
        algum = true;
    }
    // Also reached when masks were typed but each equalled the current one. LerLinhas depends on
    // this, as it needs at least one group for its condition.
    if (!algum) throw fw::ENError(msg("MascNaoInformada"));
    Regravar(dono, velhas, novas);
}

// Reads the rows of the groups that get a new mask. With masks for groups 1 and 3 the condition
// holds two LIKE terms joined by OR, bound to "1%" and "3%". The values are added in the order
// their placeholders appear: owner, groups, minimum key.
std::vector<LinhaAlterarClassifBase> TVornDPAlterarClassifBase::LerLinhas(int dono, const Mascaras& novas) {
    const auto& v = variante_;
    std::string grupos;
    fw::Valores valores{Variant(dono)};
    for (std::size_t g = 0; g < 9; ++g) {
        if (novas[g].empty()) continue;
        grupos += fmt::format("{}{} LIKE :pGrupo{}", grupos.empty() ? "" : " OR ", v.colunaClassif, g + 1);
        valores.emplace_back(std::to_string(g + 1) + "%");
    }
    // The comparison is strict, so the row whose key equals the minimum is left out too.
    valores.emplace_back(Variant(ChaveMinima()));
    // Sorted here rather than by the server: the keys are plain integers.
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        fmt::format("SELECT {}, {} FROM {} WHERE {} = :pDono AND ({}) AND {} > :pMinima", v.colunaChave,
                    v.colunaClassif, v.tabela, v.colunaDono, grupos, v.colunaChave),
        valores);
    std::vector<LinhaAlterarClassifBase> linhas;
    linhas.reserve(rs->RecordCount());
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        linhas.push_back({rs->Valor(i, 0).AsInt64(), rs->Valor(i, 1).AsString(), {}});
    std::sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) { return a.chave < b.chave; });
    return linhas;
}

// Each row's new classification, in key order, so that the account named when one cannot be re-laid is the
// first. The rows that keep their text are left out: the UPDATE has nothing to write for them.
void TVornDPAlterarClassifBase::Relayar(std::vector<LinhaAlterarClassifBase>& linhas, const Mascaras& velhas,
                                        const Mascaras& novas) {
    // Only groups with a new mask get a formatter; the others stay empty and must not be
    // dereferenced.
    std::vector<std::optional<fw::MascaraClassificacao>> mascaras(9);
    for (std::size_t g = 0; g < 9; ++g)
        if (!novas[g].empty()) mascaras[g].emplace(novas[g]);
    constexpr std::int64_t kPassoProgresso = 1000;
    std::size_t mantidas = 0;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        auto& l = linhas[i];
        // Classification "3.01" gives index 2. This holds because LerLinhas returns only rows that
        // begin with the digit of a group with a new mask, so the text is not empty and the
        // formatter exists.
        const auto grupo = static_cast<std::size_t>(l.velha[0] - '1');
        // A mask that adds or removes a level cannot keep the levels of the group's accounts.
        bool valida = fw::QtdNiveis(novas[grupo]) == fw::QtdNiveis(velhas[grupo]);
        try {
            l.nova = mascaras[grupo]->Formatar(l.velha);
        } catch (const fw::EClassificacaoInvalida&) {
            // There is no new text to show, so the error names the mask that the classification
            // could not be fitted to.
            l.nova = novas[grupo];
            valida = false;
        }
        // The level count of the masks is not enough: the result is read back and compared number
        // by number, so a row whose levels would change stops the run instead of becoming another
        // account.
        if (!valida || !MesmosNiveisAlterarClassifBase(l.velha, l.nova))
            throw fw::ENError(
                fmt::format(fmt::runtime(Mensagem("ErroFormato")), variante_.nomePlano, l.velha, l.nova));
        // Counts the rows that passed, including those whose text stays the same, so the closing
        // message can show more than the UPDATE writes.
        ++linhas_;
        // Closes the gaps in place. If the first of three rows is unchanged, the second moves to
        // position 0 and the third to 1, and the final resize keeps two. With no gap yet, nothing
        // is moved, which avoids moving a row onto itself.
        if (l.nova == l.velha)
            ++mantidas;
        else if (mantidas > 0)
            linhas[i - mantidas] = std::move(l);
        if ((i + 1) % kPassoProgresso == 0) Progresso().Avancar(kPassoProgresso, {});
    }
    // Reports what the full steps left over: 2500 rows give two steps of 1000 and then 500. It
    // must come before the resize, which changes the size it is computed from.
    Progresso().Avancar(static_cast<std::int64_t>(linhas.size()) % kPassoProgresso, {});
    linhas.resize(linhas.size() - mantidas);
}

void TVornDPAlterarClassifBase::Regravar(int dono, const Mascaras& velhas, const Mascaras& novas) {
    const auto& v = variante_;
    auto& con = GetSessao().GetConexao();
    const bool motor = ModoMotor();
    auto linhas = LerLinhas(dono, novas);
    // Nothing classified in those groups: nothing to write, not even the masks.
    if (linhas.empty()) return;
    // Answer 0 is the first button, "Sim"; another answer returns with nothing written. With
    // ModoMotor() true no question is asked.
    if (!motor &&
        fw::nMessageDlg(fmt::format(fmt::runtime(Mensagem("Atencao")), v.nomePlano) + "\r\n" +
                            Mensagem("Confirmacao"),
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "TVornDPAlterarClassif.Confirmar") != 0)
        return;
    const auto inicio = fw::TempoInicio();
    Progresso().Iniciar(static_cast<std::int64_t>(linhas.size()),
                        fmt::format(fmt::runtime(Mensagem("Executar")), v.nomePlano));
    try {
        // Covers classifications and masks together, so a chart cannot end up with accounts in one
        // layout and masks in another. Relayar runs inside the block too, so its refusal gets the
        // same closing error text.
        fw::Transacao transacao(con);
        Relayar(linhas, velhas, novas);
        auto [fonte, valoresFonte] = FonteAlterarClassifBase(con, linhas);
        // The source comes with its own values, two on PostgreSQL and none otherwise. The owner is
        // appended after them, as its placeholder follows theirs in the statement.
        valoresFonte.emplace_back(Variant(dono));
        try {
            // The join is on the key, and the owner condition keeps a row with the same key in
            // another chart out of reach.
            con.ExecuteDirect(
                fmt::format("UPDATE {t} AS X SET {c} = T.CLASSIF FROM {f} WHERE X.{d} = :pDono AND X.{k} = "
                            "T.CHAVE",
                            fmt::arg("t", v.tabela), fmt::arg("c", v.colunaClassif), fmt::arg("f", fonte),
                            fmt::arg("d", v.colunaDono), fmt::arg("k", v.colunaChave)),
                valoresFonte);
        } catch (const std::exception& e) {
            // Adds that the database refused the rows and keeps its own message; the outer handler
            // then puts the general error in front.
            throw fw::ENError(fmt::format(
                "{}\r\n{}", fmt::format(fmt::runtime(Mensagem("QuebraEstrutura")), v.nomePlano), e.what()));
        }
        if (con.GetDialeto() != fw::Dialeto::PostgreSQL) fw::EsvaziarTemporaria(con, "TMPALTERARCLASSIF");
        // Index 2 is written to MASCGRUPO3, and groups without a new mask keep theirs. When
        // ModoMotor() is true the stored masks are not touched.
        if (!motor)
            for (std::size_t g = 0; g < 9; ++g)
                if (!novas[g].empty())
                    con.ExecuteDirect(fmt::format("UPDATE {} SET MASCGRUPO{} = :pMasc WHERE {} = :pDono",
                                                  v.tabelaCfg, g + 1, v.colunaDono),
                                      {Variant(novas[g]), Variant(dono)});
        transacao.Confirmar();
    } catch (const std::exception& e) {
        // The rows counted by Relayar were not kept, so the count must not survive the failure.
        linhas_ = 0;
        throw fw::ENError(
            fmt::format("{}\r\n{}", fmt::format(fmt::runtime(Mensagem("ErroFinal")), v.nomePlano), e.what()));
    }
    const auto s = fw::TempoFinal(inicio) / 1000;
    const auto escrever = [&](fw::TipoMensagem tipo, std::string texto) {
        if (v.arvore)
            MsgTree(tipo, std::move(texto));
        else
            Msg(tipo, std::move(texto));
    };
    escrever(fw::TipoMensagem::Informacao2,
             fmt::format(fmt::runtime(Mensagem("Resultado")), v.nomePlano, linhas_));
    // 3725 seconds are shown as 01:02:05.
    escrever(fw::TipoMensagem::Aviso,
             fmt::format("Tempo decorrido: {:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60));
    if (!motor) escrever(fw::TipoMensagem::Informacao2, v.fechamento);
}

} // namespace vorn
