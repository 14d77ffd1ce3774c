/*
 * Copies a dataset into a table row by row, all inside one transaction. For each row the values
 * are gathered, handed to the caller's hook, and their names checked. The row then goes either to
 * a single Merge or to a key lookup followed by an insert, an update or nothing. Names are put
 * into the SQL text while values travel as parameters. With an error list each row also gets its
 * own nested transaction, so one failure leaves the others standing.
 */
#include "framework/data/GravarCDS.h"

#include "framework/base/Texto.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/LiteraisSQL.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

bool Contem(const std::vector<std::string>& nomes, std::string_view nome) {
    return std::any_of(nomes.begin(), nomes.end(), [&](const std::string& n) { return MesmoTexto(n, nome); });
}

// Names cannot be bound as parameters and are formatted straight into the statements, so each one
// has to pass this check before any SQL is built.
void ExigirNome(std::string_view nome) {
    if (!EhIdentificadorSQL(nome))
        throw EValorSQLInvalido("Nome de tabela ou campo inválido: \"" + TrechoParaMensagem(nome) + "\"");
}

// Keeps references to the connection, the key list and the options, so these must outlive it; only
// the table name is copied.
class GravadorCDS {
public:
    GravadorCDS(Conexao& con, std::string_view tabela, bool atualizar, const std::vector<std::string>& chaves,
                const OpcoesGravarCDS& opcoes)
        : con_(con), tabela_(tabela), atualizar_(atualizar), chaves_(chaves), opcoes_(opcoes) {
        ExigirNome(tabela_);
        if (chaves_.empty())
            throw EValorSQLInvalido(fmt::format("Gravação em {} sem campos de chave", tabela_));
        for (const auto& k : chaves_)
            ExigirNome(k);
    }

    // Rows written for the dataset's current row.
    std::int64_t GravarLinha(TnClientDataSet& ds) {
        // The exclusion list is applied before the hook runs and not again afterwards, so a column
        // the hook adds is written even if it is listed in camposNaoGravar.
        CamposValores valores;
        for (const TnField& f : ds.Fields())
            if (!f.Calculado() && !Contem(opcoes_.camposNaoGravar, f.Nome()))
                valores.emplace_back(f.Nome(), f.Value());
        if (opcoes_.preencherValores) opcoes_.preencherValores(ds, valores);
        // Checked after the hook, as it may have added columns of its own.
        for (const auto& [campo, valor] : valores)
            ExigirNome(campo);
        // Without fields to keep, the database decides insert or update in one statement.
        if (atualizar_ && opcoes_.camposNaoAtualizar.empty()) return Merge(con_, tabela_, chaves_, valores);
        // Reached when existing rows must stay untouched or when some fields are for inserts only.
        // A row that exists and may not be updated answers 0, so it is not counted as written.
        std::vector<Variant> valoresChave;
        const auto onde = CondicaoChave(valores, valoresChave);
        const bool existe =
            !con_.ExecuteQuery(fmt::format("SELECT 1 FROM {} WHERE {}", tabela_, onde), valoresChave)
                 ->IsEmpty();
        if (!existe) return Inserir(valores);
        return atualizar_ ? Atualizar(valores, onde, valoresChave) : 0;
    }

    // Reads the key from the dataset, not from the values the hook filled in. A key field the
    // dataset lacks shows an empty value.
    std::string DescreverChave(TnClientDataSet& ds) const {
        std::string texto;
        for (const auto& k : chaves_) {
            const TnField* f = ds.FindField(k);
            texto += fmt::format("{}{} = {}", texto.empty() ? "" : ", ", k,
                                 f ? ValorParaMensagem(f->Value()) : std::string());
        }
        return texto;
    }

private:
    // Builds the WHERE text and fills valoresChave in the same order as its placeholders: keys ID
    // and ITEM give "ID = :pVornK0 AND ITEM = :pVornK1".
    std::string CondicaoChave(const CamposValores& valores, std::vector<Variant>& valoresChave) const {
        std::string onde;
        for (std::size_t k = 0; k < chaves_.size(); ++k) {
            // Searches the values about to be written, so a key supplied only by the hook counts,
            // and one excluded from writing and not put back raises.
            const auto it = std::find_if(valores.begin(), valores.end(),
                                         [&](const auto& par) { return MesmoTexto(par.first, chaves_[k]); });
            if (it == valores.end())
                throw EValorSQLInvalido(
                    fmt::format("Campo da chave sem valor na gravação de {}: {}", tabela_, chaves_[k]));
            onde += fmt::format("{}{} = :pVornK{}", k ? " AND " : "", chaves_[k], k);
            valoresChave.push_back(it->second);
        }
        return onde;
    }

    std::int64_t Inserir(const CamposValores& valores) {
        std::string colunas, parametros;
        std::vector<Variant> vals;
        for (std::size_t i = 0; i < valores.size(); ++i) {
            colunas += fmt::format("{}{}", i ? ", " : "", valores[i].first);
            parametros += fmt::format("{}:pVornV{}", i ? ", " : "", i);
            vals.push_back(valores[i].second);
        }
        return con_.ExecuteDirect(
            fmt::format("INSERT INTO {} ({}) VALUES ({})", tabela_, colunas, parametros), vals);
    }

    // Key fields are left out of SET because the WHERE already fixes them.
    std::int64_t Atualizar(const CamposValores& valores, const std::string& onde,
                           const std::vector<Variant>& valoresChave) {
        std::string sets;
        std::vector<Variant> vals;
        for (const auto& [campo, valor] : valores) {
            if (Contem(chaves_, campo) || Contem(opcoes_.camposNaoAtualizar, campo)) continue;
            // Numbered by vals.size() and not by position in valores, so skipped fields leave no
            // gap: ID (key), NOME, VALOR gives NOME = :pVornV0, VALOR = :pVornV1.
            sets += fmt::format("{}{} = :pVornV{}", sets.empty() ? "" : ", ", campo, vals.size());
            vals.push_back(valor);
        }
        // With every field skipped, the SET list would be empty and the statement invalid.
        if (sets.empty()) return 0;
        // The key values go last because the WHERE placeholders come after those of SET.
        vals.insert(vals.end(), valoresChave.begin(), valoresChave.end());
        return con_.ExecuteDirect(fmt::format("UPDATE {} SET {} WHERE {}", tabela_, sets, onde), vals);
    }

    Conexao& con_;
    std::string tabela_;
    bool atualizar_;
    const std::vector<std::string>& chaves_;
    const OpcoesGravarCDS& opcoes_;
};

} // namespace

std::int64_t GravarCDS(Conexao& con, std::string_view tabela, TnClientDataSet& ds, bool atualizarExistentes,
                       const std::vector<std::string>& chaves, const OpcoesGravarCDS& opcoes) {
    Conexao& destino = opcoes.conexaoDestino ? *opcoes.conexaoDestino : con;
    // Built before the transaction and outside the per-row try, so a bad table or key name, or an
    // empty key list, raises even in list mode.
    GravadorCDS gravador(destino, tabela, atualizarExistentes, chaves, opcoes);
    std::int64_t gravados = 0;
    Transacao transacao(destino);
    ds.ForEach([&](TnClientDataSet& linha) {
        // Without a list the exception leaves ForEach and skips the final Confirmar, which drops
        // the rows already written.
        if (!opcoes.erros) {
            gravados += gravador.GravarLinha(linha);
            return;
        }
        try {
            // Declared inside the try, so a failed row's savepoint is already closed, unconfirmed,
            // when the handler composes the message.
            Transacao savepoint(destino);
            gravados += gravador.GravarLinha(linha);
            savepoint.Confirmar();
        } catch (const ENError& e) {
            opcoes.erros->push_back(fmt::format("Registro {} ({}): {}", linha.RecNo(),
                                                gravador.DescreverChave(linha), TraduzirErroBD(e)));
        }
    });
    transacao.Confirmar();
    return gravados;
}

} // namespace fw
