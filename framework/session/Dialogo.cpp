#include "framework/session/Dialogo.h"

#include "framework/session/Sessao.h"

namespace fw {

int nMessageDlg(const std::string& texto, TipoDialogo tipo, std::vector<std::string> botoes, std::string id) {
    Pergunta pergunta;
    pergunta.id = std::move(id);
    pergunta.texto = texto;
    pergunta.tipo = tipo;
    pergunta.botoes = std::move(botoes);
    return SessaoAtual().Dialogos().Perguntar(pergunta);
}

void nShowMessage(const std::string& texto) {
    SessaoAtual().Dialogos().Mostrar(texto, TipoDialogo::Informacao);
}

} // namespace fw
