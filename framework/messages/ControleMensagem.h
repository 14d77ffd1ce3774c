#pragma once
// The message tree an operation fills while it runs (errors, warnings, results grouped by company and
// establishment) and that the screen, the command line or the web shows at the end. Plain data: it shows
// nothing by itself.

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class TipoMensagem : int {
    Erro = 0,
    Aviso = 1,
    Inconsistencia = 2,
    Informacao = 3,
    Informacao2 = 4,
    Sucesso = 5,
    Observacao = 6,
    Titulo = 77,
};

class TnControleMensagem {
public:
    struct No {
        int id;
        int pai;
        TipoMensagem tipo;
        std::string texto;
        std::string idTexto;
        bool falhou;
        std::vector<int> filhos;
    };

    // Node 0 is the invisible root.
    static constexpr int Raiz = 0;

    TnControleMensagem();

    // Adds a node under pai and returns its id; an unknown pai raises ENError.
    int MsgTree(TipoMensagem tipo, std::string texto, int pai = Raiz);
    void Msg(TipoMensagem tipo, std::string texto);

    // Adds under the node named idPai (at the root when idPai is empty or names no node); idProprio names
    // the new node so later messages can go under it.
    int AddErro(std::string texto, std::string idPai = {}, std::string idProprio = {});
    int AddAviso(std::string texto, std::string idPai = {}, std::string idProprio = {});
    int AddInconsistencia(std::string texto, std::string idPai = {}, std::string idProprio = {});
    // A confirmation is a success message.
    int AddConfirmacao(std::string texto, std::string idPai = {}, std::string idProprio = {});
    int AddInformacao(std::string texto, std::string idPai = {}, std::string idProprio = {});

    // "emp;estab": the heading of the establishment under the heading of its company, both created on
    // first use (named "emp" and "emp;estab"). Without ';' only the company heading. An empty company
    // raises ENError.
    int CriarNoEstab(std::string_view empEstab);
    // The first node named idTexto (ASCII case-insensitive).
    std::optional<int> AcharNo(std::string_view idTexto) const;

    // A node of any kind whose task failed counts as an error.
    void MarcarFalha(int no);
    bool TemErro() const;
    std::size_t Quantidade(TipoMensagem tipo) const;
    // Warnings and inconsistencies.
    std::size_t QuantidadeAvisos() const;

    // {"temErro": bool, "nos": [{"tipo", "texto", "id" (when named), "falhou" (when true), "filhos"}]}
    nlohmann::json ParaJson() const;
    // One line per node, two spaces per level: "[ERRO] texto"; headings as "== texto ==".
    std::string ParaTexto() const;

    void Limpar();

    // Unknown ids raise ENError; GetNo(Raiz) is the root.
    const No& GetNo(int no) const;
    const std::vector<int>& Filhos(int no = Raiz) const;

private:
    int Adicionar(TipoMensagem tipo, std::string texto, std::string_view idPai, std::string idProprio);
    int Criar(TipoMensagem tipo, std::string texto, int pai, std::string idTexto);
    int AcharOuCriarTitulo(std::string texto, int pai, std::string idTexto);
    const No& NoValido(int no, std::string_view operacao) const;
    nlohmann::json NoParaJson(const No& no) const;
    void NoParaTexto(const No& no, int nivel, std::string& saida) const;

    std::vector<No> nos_;
    // Folded idTexto -> first node with it.
    std::map<std::string, int> porId_;
};

} // namespace fw
