/*
 * Turns a register declared as data into what the framework works with: field definitions, a table
 * definition, the SQL query, the lookup twin's declaration, menu actions and a caption.
 * ResolverDefinicao settles each field from its possible sources, and TabelaDaTela builds the
 * columns on it after ValidarDeclaracao has accepted the declaration. SqlDaTela passes on the
 * declared query or writes one with a selection marker, the spot where InserirSelecao puts the
 * conditions. InserirSelecao and SemOrdemFinal find clauses through one small SQL scanner,
 * AcharPalavraSQL, which is not a full parser.
 */
#include "framework/dm/DeclaracaoTela.h"

#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/LiteraisSQL.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

namespace fw {

namespace {

bool EhCharPalavra(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Where the last word `palavra` before `fim` that is outside parentheses, quotes and comments begins, and
// from where on (`de`) to look; npos when none.
std::size_t AcharPalavraSQL(std::string_view sql, std::size_t fim, std::string_view palavra,
                            std::size_t de = 0) {
    std::size_t achado = std::string_view::npos;
    int nivel = 0;
    const auto pular = [&](std::size_t inicio, std::string_view ate) {
        const auto f = sql.find(ate, inicio);
        return f == std::string_view::npos || f >= fim ? fim : f + ate.size();
    };
    // The scan starts at 0 even when `de` is greater, because the parenthesis depth and the quotes
    // open at `de` depend on everything before it; `de` only filters the matches.
    for (std::size_t i = 0; i < fim;) {
        const char c = sql[i];
        // A doubled quote inside a literal needs no case of its own: in 'a''b' the scan closes at
        // the second quote and at once opens a new literal at the third, so b stays hidden.
        if (c == '\'' || c == '"') {
            i = pular(i + 1, std::string_view(&c, 1));
        } else if (sql.substr(i, 2) == "--") {
            i = pular(i + 2, "\n");
        } else if (sql.substr(i, 2) == "/*") {
            i = pular(i + 2, "*/");
        } else {
            if (c == '(') ++nivel;
            if (c == ')') --nivel;
            const bool inicio = i == 0 || !EhCharPalavra(sql[i - 1]);
            const std::size_t depois = i + palavra.size();
            // A match needs a non-word character or the text's edge on both sides, so WHERE is not
            // found in WHERE_X. The character after the word is read from the whole text, even at
            // `fim`. Later matches overwrite `achado`, which is how the last one wins.
            if (i >= de && nivel == 0 && inicio && depois <= fim &&
                MesmoTexto(sql.substr(i, palavra.size()), palavra) &&
                (depois == sql.size() || !EhCharPalavra(sql[depois])))
                achado = i;
            ++i;
        }
    }
    return achado;
}

// Just past the last WHERE before `fim` that is outside parentheses, quotes and comments; npos when none.
std::size_t AcharWhere(std::string_view sql, std::size_t fim) {
    const auto where = AcharPalavraSQL(sql, fim, "WHERE");
    return where == std::string_view::npos ? where : where + 5;
}

void ExigirIdentificador(std::string_view nome, std::string_view oque) {
    if (!EhIdentificadorSQL(nome) || nome.find('.') != std::string_view::npos)
        throw ENError(fmt::format("Declaração de tela: {} inválido: \"{}\"", oque, TrechoParaMensagem(nome)));
}

constexpr std::string_view kAliasGerado = "t_t";

TipoCampo TipoCampoDaColuna(TipoColuna tipo) {
    switch (tipo) {
    case TipoColuna::Integer:
        return TipoCampo::Integer;
    case TipoColuna::Bigint:
        return TipoCampo::Largeint;
    case TipoColuna::Smallint:
        return TipoCampo::Smallint;
    case TipoColuna::Decimal:
        return TipoCampo::FMTBcd;
    case TipoColuna::Texto:
        return TipoCampo::String;
    case TipoColuna::Memo:
        return TipoCampo::Memo;
    case TipoColuna::Date:
        return TipoCampo::Date;
    case TipoColuna::DateTime:
        return TipoCampo::DateTime;
    case TipoColuna::Blob:
        return TipoCampo::Blob;
    case TipoColuna::Boolean:
        return TipoCampo::Boolean;
    }
    return TipoCampo::Desconhecido;
}

// The column a field's type stands for; nullopt for a type no column holds.
std::optional<ColunaCampo> ColunaDoTipo(const TnFieldDefinicao& def) {
    switch (def.tipo) {
    case TipoCampo::String:
        return def.tamanho > 0 ? ColunaTexto(def.tamanho) : ColunaDe(TipoColuna::Memo);
    case TipoCampo::Memo:
        return ColunaDe(TipoColuna::Memo);
    case TipoCampo::Smallint:
        return ColunaDe(TipoColuna::Smallint);
    case TipoCampo::Integer:
        return ColunaDe(TipoColuna::Integer);
    case TipoCampo::Largeint:
        return ColunaDe(TipoColuna::Bigint);
    case TipoCampo::Currency:
    case TipoCampo::BCD:
    case TipoCampo::FMTBcd:
        // Without a precision the column gets 18 digits and keeps the scale: precisao 0 and escala
        // 2 give a decimal of 18 with 2 places.
        return ColunaDecimal(def.precisao > 0 ? def.precisao : 18, def.escala);
    case TipoCampo::Date:
        return ColunaDe(TipoColuna::Date);
    case TipoCampo::DateTime:
        return ColunaDe(TipoColuna::DateTime);
    case TipoCampo::Boolean:
        return ColunaDe(TipoColuna::Boolean);
    case TipoCampo::Blob:
        return ColunaDe(TipoColuna::Blob);
    default:
        return std::nullopt;
    }
}

bool ContemNome(const std::vector<std::string>& nomes, std::string_view nome) {
    return std::any_of(nomes.begin(), nomes.end(), [&](const auto& n) { return MesmoTexto(n, nome); });
}

} // namespace

// Works on views into the caller's text: a name handed to `fn` is valid only while that text
// lives. For "A; B;;C" the pieces are "A", " B", "" and "C"; the second is trimmed to "B" and the
// third is skipped.
void ParaCadaCampoDaLista(std::string_view lista, const std::function<void(std::string_view)>& fn) {
    const auto espaco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!lista.empty()) {
        const auto fim = lista.find(';');
        auto nome = lista.substr(0, fim);
        // With no separator left the whole rest is consumed, which ends the loop; fim + 1 would
        // wrap to 0 there and remove nothing.
        lista.remove_prefix(fim == std::string_view::npos ? lista.size() : fim + 1);
        while (!nome.empty() && espaco(nome.back()))
            nome.remove_suffix(1);
        while (!nome.empty() && espaco(nome.front()))
            nome.remove_prefix(1);
        if (!nome.empty()) fn(nome);
    }
}

std::vector<std::string> SepararCampos(std::string_view lista) {
    std::vector<std::string> nomes;
    ParaCadaCampoDaLista(lista, [&nomes](std::string_view nome) { nomes.emplace_back(nome); });
    return nomes;
}

TnFieldDefinicao DefinicaoSimNao(std::string caption, std::string padrao, std::string hint,
                                 std::string grupo) {
    auto def = GetDefinicao("DICSIMNAO");
    def.caption = std::move(caption);
    def.hint = std::move(hint);
    def.required = true;
    def.padrao = Variant(std::move(padrao));
    def.captionGrupo = std::move(grupo);
    return def;
}

namespace {

// A definition copied from a dictionary entry while the libraries load holds the entry's link fields but not
// its lookup when the library that links the lookup loads later: it takes the lookup the entry has now.
void TomarLigacaoDoDicionario(const CampoTela& campo, TnFieldDefinicao& def) {
    if (!def.classeConsulta.empty() || def.camposLigacao.empty()) return;
    const auto entrada = AcharDefinicao(campo.dicionario.empty() ? campo.nome : campo.dicionario);
    // Different link fields mean the definition was linked on its own terms, so the entry's lookup
    // is not forced on it.
    if (!entrada || entrada->classeConsulta.empty() || !MesmoTexto(entrada->camposLigacao, def.camposLigacao))
        return;
    def.classeConsulta = entrada->classeConsulta;
    if (def.classeCadastro.empty()) def.classeCadastro = entrada->classeCadastro;
    if (def.camposChave.empty()) def.camposChave = entrada->camposChave;
    if (def.campoResultado.empty()) def.campoResultado = entrada->campoResultado;
    if (def.mensagemErro.empty()) def.mensagemErro = entrada->mensagemErro;
}

} // namespace

// Sources are tried in order and the first that applies is used: inline definition, named entry,
// entry with the field's name, then the type of the declared column. The column comes last, so a
// field whose name is in the dictionary keeps that entry's type even when it declares a column.
TnFieldDefinicao ResolverDefinicao(const CampoTela& campo) {
    TnFieldDefinicao def;
    if (campo.definicao) {
        def = *campo.definicao;
        TomarLigacaoDoDicionario(campo, def);
    } else if (!campo.dicionario.empty()) {
        def = GetDefinicao(campo.dicionario);
    } else if (auto doNome = AcharDefinicao(campo.nome)) {
        def = std::move(*doNome);
    } else if (campo.coluna) {
        const auto& coluna = *campo.coluna;
        def.tipo = TipoCampoDaColuna(coluna.tipo);
        def.caption = campo.nome;
        // A decimal column keeps its precision in `tamanho`, so ColunaDecimal(15, 2) gives
        // precisao 15 and escala 2, and the definition's `tamanho` is left alone.
        if (coluna.tipo == TipoColuna::Decimal) {
            def.precisao = coluna.tamanho;
            def.escala = coluna.escala;
        } else {
            def.tamanho = coluna.tamanho;
        }
    }
    if (def.tipo == TipoCampo::Desconhecido)
        throw ENError(fmt::format("Campo {} sem definição: informe uma entrada do dicionário ou a definição",
                                  campo.nome));
    if (campo.caption) def.caption = *campo.caption;
    if (campo.hint) def.hint = *campo.hint;
    if (campo.required) def.required = *campo.required;
    if (campo.readOnly) def.readOnly = *campo.readOnly;
    if (campo.visible) def.visible = *campo.visible;
    if (!std::holds_alternative<std::monostate>(campo.padrao)) def.padrao = campo.padrao;
    if (campo.camposLigacao) def.camposLigacao = *campo.camposLigacao;
    return def;
}

void ValidarDeclaracao(const DeclaracaoTela& d) {
    ExigirIdentificador(d.tabela, "tabela");
    if (!d.alias.empty()) ExigirIdentificador(d.alias, "apelido");
    if (d.campos.empty()) throw ENError(fmt::format("Declaração de tela de {} sem campos", d.tabela));
    const auto declarado = [&](std::string_view nome) {
        return std::any_of(d.campos.begin(), d.campos.end(),
                           [&](const auto& c) { return MesmoTexto(c.nome, nome); });
    };
    for (std::size_t i = 0; i < d.campos.size(); ++i) {
        const auto& nome = d.campos[i].nome;
        ExigirIdentificador(nome, "campo");
        const auto mesmo = [&](const CampoTela& c) { return MesmoTexto(c.nome, nome); };
        if (std::any_of(d.campos.begin(), d.campos.begin() + static_cast<std::ptrdiff_t>(i), mesmo))
            throw ENError(
                fmt::format("Declaração de tela de {}: campo {} declarado duas vezes", d.tabela, nome));
    }
    const auto exigirDeclarados = [&](std::string_view lista, std::string_view onde) {
        for (const auto& nome : SepararCampos(lista))
            if (!declarado(nome))
                throw ENError(fmt::format("Declaração de tela de {}: campo {} {} não foi declarado", d.tabela,
                                          nome, onde));
    };
    // The split list is tested, not the text, so a key of only separators such as ";" counts as
    // missing.
    if (SepararCampos(d.chave).empty())
        throw ENError(fmt::format("Declaração de tela de {} sem chave", d.tabela));
    exigirDeclarados(d.chave, "da chave");
    exigirDeclarados(d.ordem, "da ordem");
    // The query SqlDaTela writes reads one table only, so it could not supply a field that is
    // joined or calculated.
    if (d.sql.empty())
        for (const auto& campo : d.campos)
            if (!campo.daTabela)
                throw ENError(fmt::format(
                    "Declaração de tela de {}: o campo {} não é da tabela e a tela não declara a consulta",
                    d.tabela, campo.nome));
    for (const auto& indice : d.indices)
        exigirDeclarados(indice.campos, "do índice " + indice.nome);
    for (const auto& detalhe : d.detalhes)
        exigirDeclarados(detalhe.camposLigacao, "da ligação com " + detalhe.classe);
}

std::string SemOrdemFinal(std::string_view sql) {
    const auto ordem = AcharPalavraSQL(sql, sql.size(), "ORDER");
    if (ordem == std::string_view::npos) return std::string(sql);
    auto depois = ordem + 5;
    while (depois < sql.size() && std::isspace(static_cast<unsigned char>(sql[depois])))
        ++depois;
    // BY must stand as a whole word after any blanks; otherwise this ORDER starts no ordering
    // clause and the query is returned whole.
    const bool by = MesmoTexto(sql.substr(depois, 2), "BY") &&
                    (depois + 2 == sql.size() || !EhCharPalavra(sql[depois + 2]));
    if (!by) return std::string(sql);
    // An order that picks the rows (LIMIT, OFFSET, FETCH after it) stays.
    for (const std::string_view corte : {"LIMIT", "OFFSET", "FETCH"})
        if (AcharPalavraSQL(sql, sql.size(), corte, depois) != std::string_view::npos)
            return std::string(sql);
    return TrimRight(sql.substr(0, ordem));
}

std::string InserirSelecao(std::string_view sql, std::string_view condicao) {
    const auto marcador = sql.find(kMarcadorSelecao);
    if (marcador == std::string_view::npos) {
        // Without a marker a query is still usable as long as nothing has to be selected; a
        // condition that has no place must fail, since dropping it would return more rows than
        // asked for.
        if (condicao.empty()) return std::string(sql);
        throw ENError(
            fmt::format("Consulta sem o marcador {} para as condições da seleção", kMarcadorSelecao));
    }
    // Blanks before the marker go, a line break stays (it may end a "--" comment).
    const auto antes = [&](std::size_t fim) {
        auto texto = sql.substr(0, fim);
        while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\t'))
            texto.remove_suffix(1);
        return texto;
    };
    const auto resto = sql.substr(marcador + kMarcadorSelecao.size());
    if (condicao.empty()) return fmt::format("{}{}", antes(marcador), resto);
    // Only the text before the marker is searched, so a WHERE after it, or inside a subquery in
    // parentheses, does not count as the query's own.
    const auto where = AcharWhere(sql, marcador);
    if (where == std::string_view::npos)
        return fmt::format("{} WHERE {}{}", antes(marcador), condicao, resto);
    const auto propria = Trim(sql.substr(where, marcador - where));
    if (propria.empty()) return fmt::format("{} {}{}", sql.substr(0, where), condicao, resto);
    // The query's own conditions need their parentheses because AND binds tighter than OR: "A = 1
    // OR B = 2" with "C = 3" becomes "(A = 1 OR B = 2) AND (C = 3)".
    return fmt::format("{} ({}) AND ({}){}", sql.substr(0, where), propria, condicao, resto);
}

// The generator holds its own copies, so it can run after the arguments are gone. An empty
// `modulos` matches no installation, and the action is then never added.
GeradorAcoes AcoesDoMenu(std::optional<AcaoMenu> menu, std::string verificaSelecao, std::string classe,
                         std::set<int> modulos) {
    if (!menu) return {};
    AcaoMenu acao = std::move(*menu);
    if (acao.nome.empty()) acao.nome = "act" + classe; // actions are named "act" + class name
    if (acao.verificaSelecao.empty()) acao.verificaSelecao = std::move(verificaSelecao);
    return [acao, modulos = std::move(modulos)](ListaAcoes& lista, const std::set<int>& instalados) {
        const bool serve =
            std::any_of(modulos.begin(), modulos.end(), [&](int m) { return instalados.count(m) > 0; });
        if (serve) lista.push_back(acao);
    };
}

GeradorAcoes AcoesDaTela(const DeclaracaoTela& declaracao, std::string classe) {
    return AcoesDasEntradas(declaracao.menus, std::move(classe), declaracao.verificaSelecao);
}

// An entry without a caption is passed over even when its modules are installed, so a later one
// can name the screen. The first entry is tried again near the end, whatever its modules, for an
// installation that has none of them.
std::string CaptionDaTela(const DeclaracaoTela& d, const std::set<int>& instalados) {
    for (const auto& entrada : d.menus)
        if (!entrada.caption.empty() && RodaAlgum(entrada.modulos, instalados)) return entrada.caption;
    if (!d.caption.empty()) return d.caption;
    if (!d.menus.empty() && !d.menus.front().caption.empty()) return d.menus.front().caption;
    return d.tabela;
}

// A declared query is returned as it is. Otherwise, for table T with key A and fields A and B, the
// result is "SELECT t_t.A, t_t.B FROM T t_t", then the marker, then "ORDER BY t_t.A": the marker
// stands before the order so that a WHERE put there lands in a valid place.
std::string SqlDaTela(const DeclaracaoTela& d) {
    if (!d.sql.empty()) return d.sql;
    const auto alias = AliasDaTela(d);
    std::string colunas;
    for (const auto& campo : d.campos)
        if (campo.daTabela) colunas += fmt::format("{}{}.{}", colunas.empty() ? "" : ", ", alias, campo.nome);
    std::string ordem;
    for (const auto& nome : SepararCampos(d.ordem.empty() ? d.chave : d.ordem))
        ordem += fmt::format("{}{}.{}", ordem.empty() ? "" : ", ", alias, nome);
    return fmt::format("SELECT {} FROM {} {} {}{}", colunas, d.tabela, alias, kMarcadorSelecao,
                       ordem.empty() ? "" : " ORDER BY " + ordem);
}

// A declared query with no alias gives an empty one, because its text may call the table anything;
// only the generated query is known to use kAliasGerado.
std::string AliasDaTela(const DeclaracaoTela& d) {
    if (!d.alias.empty() || !d.sql.empty()) return d.alias;
    return std::string(kAliasGerado);
}

TabelaDef TabelaDaTela(const DeclaracaoTela& d) {
    ValidarDeclaracao(d);
    TabelaDef tabela{.nome = d.tabela,
                     .chavePrimaria = SepararCampos(d.chave),
                     .indices = d.indicesBanco,
                     .chavesEstrangeiras = d.chavesEstrangeiras};
    for (const auto& campo : d.campos) {
        if (!campo.daTabela) continue;
        const auto def = ResolverDefinicao(campo);
        const auto coluna = campo.coluna ? campo.coluna : ColunaDoTipo(def);
        if (!coluna)
            throw ENError(
                fmt::format("Declaração de tela de {}: informe a coluna do campo {}", d.tabela, campo.nome));
        const bool chave = ContemNome(tabela.chavePrimaria, campo.nome);
        tabela.colunas.push_back({.nome = campo.nome,
                                  .tipo = coluna->tipo,
                                  .tamanho = coluna->tamanho,
                                  .escala = coluna->escala,
                                  .notNull = coluna->notNull.value_or(chave || def.required),
                                  .padrao = coluna->padrao});
    }
    return tabela;
}

DeclaracaoTela ConsultaDaTela(const DeclaracaoTela& cadastro) {
    if (!cadastro.consulta)
        throw ENError(fmt::format("Declaração de tela de {} sem consulta", cadastro.tabela));
    const auto& ajuste = *cadastro.consulta;
    // Copies the register and then takes out what the lookup does not carry; clearing `consulta`
    // keeps the twin from having a twin of its own. `ajuste` refers to the register's object, so
    // the reset does not touch it.
    DeclaracaoTela consulta = cadastro;
    consulta.consulta.reset();
    consulta.classeConsulta.clear();
    consulta.detalhes.clear();
    consulta.menus = ajuste.menus;
    // A lookup without a menu of its own is named after its register.
    if (consulta.caption.empty() && !cadastro.menus.empty())
        consulta.caption = cadastro.menus.front().caption;
    if (!ajuste.indices.empty()) consulta.indices = ajuste.indices;
    // With no query from either, `sql` stays empty and SqlDaTela writes one from the fields left
    // below.
    if (!ajuste.sql.empty()) consulta.sql = ajuste.sql;
    const auto chave = SepararCampos(cadastro.chave);
    // Key fields stay even when marked as not shown, since the key list is copied from the
    // register and ValidarDeclaracao requires each of its fields to be declared.
    std::erase_if(consulta.campos,
                  [&](const CampoTela& c) { return !c.naConsulta && !ContemNome(chave, c.nome); });
    // The lookup edits nothing, and a rule could read a field it does not show.
    for (auto& campo : consulta.campos)
        if (campo.definicao) campo.definicao->regras = {};
    return consulta;
}

} // namespace fw
