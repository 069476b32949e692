/*
 * Keeps at most one status tip begun: a changed text ends the tip held by the stored token, sets
 * the widget's tooltip and, unless empty, begins a new tip and keeps its token.
 */
#include "ui/controls/RegionStatusTip.h"

#include "ui/controls/StatusTip.h"

#include <QWidget>

RegionStatusTip::RegionStatusTip(QWidget* widget) : m_widget(widget)
{
}

RegionStatusTip::~RegionStatusTip()
{
    if (m_tips && !m_text.isEmpty())
        m_tips->end(m_token);
}

void RegionStatusTip::setText(const QString& text)
{
    if (text == m_text)
        return;
    if (m_tips && !m_text.isEmpty())
        m_tips->end(m_token);
    m_text = text;
    m_tips = nullptr;
    if (!m_widget)
        return;
    m_widget->setToolTip(text);
    if (!text.isEmpty()) {
        m_tips = StatusTipController::forWidget(m_widget);
        m_token = m_tips->begin(text);
    }
}
